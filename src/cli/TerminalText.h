#pragma once
// Card text on its way to a terminal: Windows-1252 bytes become UTF-8, and every control
// character is written in a visible escaped form, so that a card can neither split a line nor
// send commands to the terminal, and what is shown tells exactly what is stored:
//
//   \\   a backslash          \t  tab                  \n  line feed
//   \r   carriage return      \e  escape
//   \xHH any other control character: below the blank, DEL (\x7F), and the five bytes the code
//        page leaves undefined; HH is the byte in the card file, two upper-case hex digits.

#include <string>
#include <string_view>

namespace quiddex {

// Appends cardBytes to out, converted and escaped. Allocates only when out must grow.
void appendTerminalText(std::string& out, std::string_view cardBytes);

// The same for a card's decoded contents, where each CR LF pair is a line break the card
// holds: it becomes a newline. A CR or LF on its own is escaped like any control character.
void appendTerminalContents(std::string& out, std::string_view cardBytes);

}  // namespace quiddex
