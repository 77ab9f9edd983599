#include "ui/common/FitText.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtMath>

#include <algorithm>

namespace quiddex {
namespace {

// What Qt's line edit keeps free on either side of its text, inside the contents rectangle.
constexpr int kLineEditTextMargin = 2;

// The rectangle a line edit draws its text in, inside its frame.
QRect lineEditContents(const QLineEdit* box) {
    QStyleOptionFrame frame;
    frame.initFrom(box);
    frame.rect = box->rect();
    frame.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box) : 0;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    return box->style()->subElementRect(QStyle::SE_LineEditContents, &frame, box);
}

}  // namespace

int lineEditWidthFor(const QLineEdit* box, const QString& text) {
    const QMargins margins = box->textMargins();
    const int chrome =
        box->width() - lineEditContents(box).width() + margins.left() + margins.right() + 2 * kLineEditTextMargin;
    // The line edit counts one pixel more than the text, for the cursor at its end.
    return qCeil(QFontMetricsF(box->font()).horizontalAdvance(text)) + 1 + chrome;
}

int lineEditHeightFor(const QLineEdit* box) {
    const QMargins margins = box->textMargins();
    const int chrome = box->height() - lineEditContents(box).height() + margins.top() + margins.bottom();
    // The line edit clips its text to the contents rectangle, one font height tall.
    return QFontMetrics(box->font()).height() + chrome;
}

void widenToText(QLineEdit* box) {
    box->resize(std::max(box->width(), lineEditWidthFor(box, box->text())), box->height());
}

}  // namespace quiddex
