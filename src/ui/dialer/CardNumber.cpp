#include "ui/dialer/CardNumber.h"

#include "dialer/PhoneNumber.h"

namespace quiddex {

QString phoneNumberIn(const QString& source) {
    QString stored = source;
    // A selection ends its lines with paragraph separators; the card stores CR LF.
    stored.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    stored.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return QString::fromStdString(ExtractPhoneNumber(stored.toStdString()));
}

}  // namespace quiddex
