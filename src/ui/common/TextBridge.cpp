#include "ui/common/TextBridge.h"

#include "cardstore/Cp1252.h"
#include "cardstore/TextCodec.h"

#include <QFile>

namespace quiddex {

QString fromFileBytes(std::string_view bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char b : bytes) *out++ = QChar(cp1252::toUnicode(static_cast<unsigned char>(b)));
    return text;
}

std::string toFileBytes(const QString& text) { return cp1252::fromUtf16(text.toStdU16String()); }

QString contentsForDisplay(std::string_view encodedField) {
    QString text = fromFileBytes(DecodeText(encodedField));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string contentsForFile(const QString& text) {
    QString stored = text;
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    stored.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return EncodeText(toFileBytes(stored));
}

std::filesystem::path toPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString signedNumber(long long n) {
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

QString trimTrailingBlanks(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) --end;
    return text.left(end);
}

}  // namespace quiddex
