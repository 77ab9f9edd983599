/*
 * A frameless tool window that shows a hint without taking the focus. It holds one read-only text
 * box that fills the window. showHint puts the text in, then asks heightFor how tall that text
 * runs when wrapped at the window's width. It resizes the window and the box to that height, but
 * never below a set floor, and then moves the window and shows it. heightFor lays the text out
 * with the box's own font, wrap mode and margins, so the height it gives is the height the box
 * needs.
 */
#include "ui/main/Tips.h"

#include "ui/common/DesignFonts.h"
#include "ui/common/Twips.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace quiddex {

Tips::Tips(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("Tips"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(twips(5190), twips(675));

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    // Disabled, the box takes no clicks or keys.
    Text1->setEnabled(false);
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font = designFont(QStringLiteral("MS Sans Serif"), 8.25);
    font.setBold(true);
    Text1->setFont(font);
    QPalette pal = Text1->palette();
    // All three colour groups get the same colours, because a disabled box otherwise draws in the
    // Disabled group's greyed colours.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, QColor(255, 255, 192));
        pal.setColor(group, QPalette::Text, Qt::black);
    }
    Text1->setPalette(pal);
    // The box covers the whole window; showHint resizes both together afterwards.
    Text1->setGeometry(0, 0, width(), height());
}

void Tips::showHint(const QPoint& topLeft, const QString& text) {
    Text1->setPlainText(text);
    // As designed, or taller when the hint takes more lines than that in this font.
    const int height = std::max(twips(900), heightFor(text));
    resize(width(), height);
    Text1->setGeometry(0, 0, width(), height);
    move(topLeft);
    show();
}

int Tips::heightFor(const QString& text) const {
    // The text laid out line by line as the box lays it out, at the width it gives the text.
    const qreal margin = Text1->document()->documentMargin();
    const int frame = Text1->frameWidth();
    QTextLayout lines(text, Text1->font(), Text1);
    QTextOption wrapping;
    wrapping.setWrapMode(Text1->wordWrapMode());
    lines.setTextOption(wrapping);
    qreal height = 0;
    lines.beginLayout();
    for (QTextLine line = lines.createLine(); line.isValid(); line = lines.createLine()) {
        // Each line is as wide as the space the box leaves for text. For example, a width of 346,
        // a frame of 1 and a margin of 4 give 346 - 2 - 8 = 336 per line.
        line.setLineWidth(width() - 2 * frame - 2 * margin);
        height += line.height();
    }
    lines.endLayout();
    // The lines' heights, plus the margin above and below, are rounded up to whole pixels. The
    // frame is then added top and bottom.
    return qCeil(height + 2 * margin) + 2 * frame;
}

QString Tips::hint() const { return Text1->toPlainText(); }

}  // namespace quiddex
