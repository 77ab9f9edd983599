#pragma once
// Card text on its way to a terminal: a classic file's code-page bytes and a Unicode file's
// UTF-16 units become UTF-8, and every control character is written in a visible escaped form, so that a card can neither split a line nor
// send commands to the terminal, and what is shown tells exactly what is stored:
//
//   \\   a backslash          \t  tab                  \n  line feed
//   \r   carriage return      \e  escape
//   \xHH any other control character: below the blank, DEL (\x7F), the bytes the code page
//        leaves undefined; HH is the byte in the card file, two upper-case hex digits. In a
//        Unicode file the C1 controls are written as the two bytes of their UTF-8 (\xC2\x85),
//        and a lone surrogate as U+FFFD.

#include "cardstore/CardRecord.h"

#include <string>
#include <string_view>

namespace quiddex {

// Appends cardBytes, the bytes of a field of a file of `layout`, to out, converted and
// escaped. Allocates only when out must grow.
void appendTerminalText(std::string& out, std::string_view cardBytes, RecordLayout layout = RecordLayout::Classic);

// The same for a card's decoded contents, where each CR LF pair is a line break the card
// holds: it becomes a newline. A CR or LF on its own is escaped like any control character.
void appendTerminalContents(std::string& out, std::string_view cardBytes,
                            RecordLayout layout = RecordLayout::Classic);

}  // namespace quiddex
