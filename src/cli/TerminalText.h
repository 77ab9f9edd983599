#pragma once
// Card text on its way to a terminal: a classic file's code-page bytes become UTF-8 (a Unicode
// file's are UTF-8 already), and every control character is written in a visible escaped form, so that a card can neither split a line nor
// send commands to the terminal, and what is shown tells exactly what is stored:
//
//   \\   a backslash          \t  tab                  \n  line feed
//   \r   carriage return      \e  escape
//   \xHH any other control character: below the blank, DEL (\x7F), the bytes the code page
//        leaves undefined, and in a Unicode file the C1 controls (each of their two bytes) and
//        any byte that is not well-formed UTF-8; HH is the byte in the card file, two
//        upper-case hex digits.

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
