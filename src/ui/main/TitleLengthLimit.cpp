/*
 * Counts code points rather than UTF-16 units. Text past limit_ is truncated and the cursor
 * clamped, and the result is always Acceptable.
 */
#include "ui/main/TitleLengthLimit.h"

namespace quiddex {

QValidator::State TitleLengthLimit::validate(QString& input, int& pos) const {
    qsizetype characters = 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
        // A low surrogate after a high one belongs to the same code point. With limit 2, "a😀b" is
        // cut before "b".
        if (input[i].isLowSurrogate() && i > 0 && input[i - 1].isHighSurrogate()) continue;
        if (++characters > limit_) {
            input.truncate(i);
            pos = std::min(pos, static_cast<int>(i));
            break;
        }
    }
    return Acceptable;
}

}  // namespace quiddex
