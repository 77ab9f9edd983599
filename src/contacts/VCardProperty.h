#pragma once
// One vCard property line taken apart ("item1.TEL;TYPE=cell,pref:+1 555 0100"), and its value
// decoded: quoted-printable, the character set, the backslash escapes and the components of a
// structured value. Names and parameters compare without regard to case; the versions' ways of
// writing parameters (2.1's bare "TEL;CELL;PREF", 3.0's "TYPE=cell;TYPE=pref", 4.0's
// "TYPE=\"cell,voice\";PREF=1") all come out the same.

#include <cstddef>
#include <string>
#include <string_view>

namespace quiddex::vcard {

struct Property {
    std::string_view group;   // "item1", or empty
    std::string_view name;    // as written
    std::string_view params;  // between the name and the colon, each after a ';'
    std::string_view value;   // as written
};

// The line taken apart into `property`; false, with `property` as it was, when the line has no
// colon outside quotes.
bool splitProperty(std::string_view line, Property& property);

// ASCII letters match either case; nothing else changes.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        const char folded = static_cast<char>(a[i] | 0x20);
        if (folded != static_cast<char>(b[i] | 0x20) || folded < 'a' || folded > 'z') return false;
    }
    return true;
}

// What the parameters say, as far as the reader cares.
struct Params {
    enum Type : unsigned {
        Cell = 1, Home = 2, Work = 4, Fax = 8, Pager = 16, Pref = 32,
    };
    unsigned types = 0;
    bool preferred = false;  // TYPE=pref, a bare PREF or PREF=1
    bool quotedPrintable = false;
    bool binary = false;     // ENCODING=b or BASE64, VALUE=binary
    bool base64Lines = false;  // 2.1's BASE64, whose lines need not be indented
    std::string_view charset;
};
// Sets `result` from the parameters, as they come between a property's name and its colon.
void parseParams(std::string_view params, Params& result);

// Pictures, sounds and keys: data nobody reads on a card.
bool isBinaryProperty(std::string_view name);

// Quoted-printable decoded; a '=' not followed by two hex digits stays as it is.
void decodeQuotedPrintable(std::string_view in, std::string& out);

// Text of a character set converted to UTF-8 and appended to `out`. False, with `out` as it
// was, when the bytes are not valid in it, or when the set is unknown and the bytes are not
// valid UTF-8 either.
bool appendUtf8(std::string& out, std::string_view bytes, std::string_view charset);
bool isKnownCharset(std::string_view charset);

// Backslash escapes undone: \\ \, \; \: and \n or \N (as `newline`); any other backslash stays.
void appendUnescaped(std::string& out, std::string_view value, std::string_view newline = "\n");
std::string unescaped(std::string_view value, std::string_view newline = "\n");
// Where the component of a structured value that begins at `start` ends: at the next
// unescaped ';', or at the value's end. Each component is to be unescaped on its own.
std::size_t componentEnd(std::string_view value, std::size_t start);

}  // namespace quiddex::vcard
