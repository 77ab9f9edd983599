#pragma once
// Keeps a contents box within the card's contents field, so that nothing typed or pasted is
// cut off without a word when the card is stored: what does not fit never enters the box.

#include <QObject>

class QPlainTextEdit;

namespace quiddex {

class ContentsLengthLimit : public QObject {
    Q_OBJECT
public:
    // Watches box for as long as both live; limit is in characters of the stored field.
    ContentsLengthLimit(QPlainTextEdit* box, qsizetype limit);

signals:
    // A change put `putIn` characters into the box, of which the last `leftOut` did not fit
    // and were cut.
    void cutOff(qsizetype leftOut, qsizetype putIn);

private:
    void noteChange(int position, int removed, int added);
    void cutWhatDoesNotFit();

    QPlainTextEdit* box_;
    qsizetype limit_;
    // The text the last change put in, as positions of the box.
    int addedFrom_ = 0;
    int added_ = 0;
};

}  // namespace quiddex
