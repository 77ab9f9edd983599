#pragma once
// The text of a card in either layout, as UTF-8, and a card's record made from UTF-8 text.
// Classic files hold one byte per character in the classic code page, which is the user's
// (from the locale) unless the program sets another; Unicode files hold UTF-16. Every writer
// goes through cardFor(), which cuts to the fields' characters and says what a classic file
// could not keep.

#include "cardstore/CardRecord.h"
#include "cardstore/CodePage.h"

#include <string>
#include <string_view>

namespace quiddex {

// The code page of classic card files for this process: the user's locale's, unless set.
const CodePage& classicCodePage();
// 0 goes back to the locale's, as the environment names it now. Throws std::invalid_argument
// for an unsupported number.
void setClassicCodePage(int number);

// A field of either layout as UTF-8, with its padding (a lone surrogate of a damaged Unicode
// field reads as U+FFFD).
std::string fieldText(std::string_view field, RecordLayout layout);
// The field without its padding: trailing blanks, or blank units in a Unicode file.
std::string_view bareField(std::string_view field, RecordLayout layout);
// The contents field decoded, with its padding, still in the layout's bytes.
std::string decodedContents(RecordView record);
// The title without its padding, as UTF-8.
std::string titleText(RecordView record);
// The decoded contents without their padding, as UTF-8 (line breaks CR LF, as stored).
std::string contentsText(RecordView record);

// A card ready to write into a file of `layout`: the title cut to 64 characters, the contents
// (plain text, line breaks CR LF) cut to 600 and encoded; a CR LF that would be cut in two is
// left out whole. In a classic file a character its
// code page cannot hold is stored as '?'; `lost`, when given, receives each such character
// once (see lostCharacters).
StoredCard cardFor(RecordLayout layout, std::string_view title, std::string_view contents,
                   std::u32string* lost = nullptr);

// A classic record as a Unicode file holds it: the same characters (from the classic code
// page), the title and the text without their padding.
UnicodeCardRecord asUnicodeCard(RecordView classic);

// The characters of a UTF-8 text that a file of `layout` cannot hold, each once, in the order
// of their first appearance. Empty for a Unicode file.
std::u32string lostCharacters(RecordLayout layout, std::string_view text);

// Characters as a message shows them: each once, between quotes, separated by blanks
// ("Ł" "ź" "李"); a control character or a malformed one by its code (U+0007).
std::string describeCharacters(const std::u32string& characters);

// A field as the export and the printer write it, as wide as stored: a classic field's bytes as
// they are (contents decoded); a Unicode field as UTF-8 (contents decoded), followed by a blank
// for each blank unit, so it takes 64 or 600 characters as a classic field does.
std::string storedTitle(RecordView record);
std::string storedContents(RecordView record);
// Field bytes (a bare field, or decoded contents) as the export and the printer write them: a
// classic file's bytes as they are, a Unicode file's as UTF-8.
std::string outputText(std::string_view field, RecordLayout layout);

// The text as bytes of a field of `layout` (not cut): code-page bytes, '?' for what the page
// cannot hold, or UTF-16LE.
std::string fieldBytes(std::string_view text, RecordLayout layout);

}  // namespace quiddex
