#include "ui/main/ContentsLengthLimit.h"

#include "ui/common/TextBridge.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace quiddex {

ContentsLengthLimit::ContentsLengthLimit(QPlainTextEdit* box, qsizetype limit)
    : QObject(box), box_(box), limit_(limit) {
    connect(box->document(), &QTextDocument::contentsChange, this, &ContentsLengthLimit::noteChange);
    // The cut waits until the document has finished its own change: a document must not be
    // edited from inside its change notice.
    connect(box, &QPlainTextEdit::textChanged, this, &ContentsLengthLimit::cutWhatDoesNotFit);
}

void ContentsLengthLimit::noteChange(int position, int, int added) {
    addedFrom_ = position;
    added_ = added;
}

void ContentsLengthLimit::cutWhatDoesNotFit() {
    const QString text = box_->toPlainText();
    if (contentsFieldLength(text) <= limit_) return;

    // Only what the last change put in is cut, from its end, so the text that was there stays.
    const qsizetype from = std::clamp<qsizetype>(addedFrom_, 0, text.size());
    const qsizetype to = std::clamp<qsizetype>(addedFrom_ + added_, from, text.size());
    const QStringView view(text);
    const qsizetype kept = contentsFieldLength(view.first(from)) + contentsFieldLength(view.sliced(to));
    const qsizetype fits = contentsFittingPrefix(view.sliced(from, to - from), std::max<qsizetype>(limit_ - kept, 0));

    QTextCursor cut(box_->document());
    // One step with the change that overfilled the box, so that undo takes both back together.
    cut.joinPreviousEditBlock();
    cut.setPosition(static_cast<int>(from + fits));
    cut.setPosition(static_cast<int>(to), QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    cut.endEditBlock();
    emit cutOff(to - (from + fits), to - from);
}

}  // namespace quiddex
