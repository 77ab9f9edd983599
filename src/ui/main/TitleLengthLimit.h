#pragma once
// Keeps the title box within a card title's 64 characters, counted as the card file counts
// them: one character a code point, so a title of emoji holds as many as a title of letters
// (the box's own limit would count each emoji twice). What does not fit never enters the box.

#include <QValidator>

namespace quiddex {

class TitleLengthLimit : public QValidator {
    Q_OBJECT
public:
    TitleLengthLimit(qsizetype limit, QObject* parent) : QValidator(parent), limit_(limit) {}
    // Always acceptable: a text beyond the limit is cut to it, as a box's own limit cuts.
    State validate(QString& input, int& pos) const override;

private:
    qsizetype limit_;
};

}  // namespace quiddex
