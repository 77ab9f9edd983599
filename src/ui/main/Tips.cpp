#include "ui/main/Tips.h"

#include "ui/common/Twips.h"

#include <QPlainTextEdit>

namespace quiddex {

Tips::Tips(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("Tips"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(twips(5190), twips(675));

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setEnabled(false);
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(8.25);
    font.setBold(true);
    Text1->setFont(font);
    QPalette pal = Text1->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, QColor(255, 255, 192));
        pal.setColor(group, QPalette::Text, Qt::black);
    }
    Text1->setPalette(pal);
    Text1->setGeometry(0, 0, width(), height());
}

void Tips::showHint(const QPoint& topLeft, const QString& text) {
    resize(width(), twips(900));
    Text1->setGeometry(0, 0, width(), twips(900));
    Text1->setPlainText(text);
    move(topLeft);
    show();
}

QString Tips::hint() const { return Text1->toPlainText(); }

}  // namespace quiddex
