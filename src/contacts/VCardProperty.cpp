/*
 * Takes a property line apart into views of it, reads its parameters into flags, and supplies the
 * decoders a reader applies to a value: quoted-printable, conversion to UTF-8 from a named
 * character set, undoing backslash escapes and splitting at unescaped semicolons. splitProperty
 * and parseParams give views into the caller's line, so a Property and the charset in Params last
 * only as long as that line. findOutsideQuotes lets a quoted parameter hold ';' or ':' in both the
 * splitting and the parameter parsing. Names, parameter keys and their words are all matched
 * through equalsIgnoringCase.
 */
#include "contacts/VCardProperty.h"

#include "cardstore/CodePage.h"
#include "contacts/TextScan.h"

#include <charconv>
#include <cstring>

namespace quiddex::vcard {
namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string_view trimmed(std::string_view s) { return textscan::trimBlanks(s); }

std::string_view unquoted(std::string_view s) {
    s = trimmed(s);
    // Only one pair of surrounding quotes is removed, after trimming; a lone quote stays.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

// The position of the first `stop` outside double quotes, or npos.
std::size_t findOutsideQuotes(std::string_view s, char stop, std::size_t from = 0) {
    bool quoted = false;
    for (std::size_t i = from; i < s.size(); ++i) {
        // Each quote toggles the state and there is no escape for a quote, so an unbalanced quote
        // hides every later stop.
        if (s[i] == '"') quoted = !quoted;
        else if (!quoted && s[i] == stop) return i;
    }
    return std::string_view::npos;
}

void addType(Params& params, std::string_view token) {
    token = unquoted(token);
    // Switching on length first leaves at most four comparisons per token; unknown tokens such as
    // "VOICE" add nothing. PREF sets preferred rather than a type bit.
    switch (token.size()) {
        case 3:
            if (equalsIgnoringCase(token, "FAX")) params.types |= Params::Fax;
            break;
        case 4:
            if (equalsIgnoringCase(token, "CELL")) params.types |= Params::Cell;
            else if (equalsIgnoringCase(token, "HOME")) params.types |= Params::Home;
            else if (equalsIgnoringCase(token, "WORK")) params.types |= Params::Work;
            else if (equalsIgnoringCase(token, "PREF")) params.preferred = true;
            break;
        case 5:
            if (equalsIgnoringCase(token, "PAGER")) params.types |= Params::Pager;
            break;
        case 6:
            if (equalsIgnoringCase(token, "MOBILE")) params.types |= Params::Cell;
            break;
    }
}

void addEncoding(Params& params, std::string_view encoding) {
    encoding = unquoted(encoding);
    // Any other encoding, such as 8BIT, leaves the flags alone.
    if (equalsIgnoringCase(encoding, "QUOTED-PRINTABLE")) {
        params.quotedPrintable = true;
    } else if (equalsIgnoringCase(encoding, "BASE64")) {
        params.binary = true;
        // Only BASE64 sets base64Lines, which lets the line reader accept unindented data lines;
        // "B" data is skipped through folded lines only.
        params.base64Lines = true;
    } else if (equalsIgnoringCase(encoding, "B")) {
        params.binary = true;
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = upper(c);
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The Windows code page a charset label names (windows-1252, cp1250, 874...), or 0. Latin-1
// is read as Windows-1252, its superset: writers that say one mostly mean the other.
int codePageOf(std::string_view charset) {
    if (equalsIgnoringCase(charset, "ISO-8859-1") || equalsIgnoringCase(charset, "ISO8859-1") ||
        equalsIgnoringCase(charset, "ISO_8859-1") || equalsIgnoringCase(charset, "LATIN1"))
        return 1252;
    // Only the first matching prefix is removed, and only when something follows it: "cp1250"
    // leaves "1250", "X-CP1250" gets past "CP" and loses "X-CP", and a bare "1250" is read as it
    // stands.
    for (std::string_view prefix : {"WINDOWS-", "CP", "X-CP", "MS-", "TIS-"}) {
        if (charset.size() > prefix.size() && equalsIgnoringCase(charset.substr(0, prefix.size()), prefix)) {
            charset.remove_prefix(prefix.size());
            break;
        }
    }
    int number = 0;
    const auto [end, error] = std::from_chars(charset.data(), charset.data() + charset.size(), number);
    // Anything left after the digits, empty text or a number too large for int gives 0.
    if (error != std::errc() || end != charset.data() + charset.size()) return 0;
    if (number == 620) number = 874;  // TIS-620, Thai
    return CodePage::isSupported(number) ? number : 0;
}

bool isUtf8Label(std::string_view charset) {
    // An absent label counts as UTF-8, and so do the ASCII labels, ASCII being part of UTF-8.
    return charset.empty() || equalsIgnoringCase(charset, "UTF-8") || equalsIgnoringCase(charset, "UTF8") ||
           equalsIgnoringCase(charset, "US-ASCII") || equalsIgnoringCase(charset, "ASCII");
}

}  // namespace

bool splitProperty(std::string_view line, Property& property) {
    std::size_t nameEnd = 0;
    while (nameEnd < line.size() && line[nameEnd] != ';' && line[nameEnd] != ':') ++nameEnd;
    if (nameEnd == line.size()) return false;
    std::size_t colon = nameEnd;
    if (line[nameEnd] == ';') {
        colon = findOutsideQuotes(line, ':', nameEnd);
        // A colon inside a quoted parameter value, as in LABEL="a:b", is passed over.
        if (colon == std::string_view::npos) return false;
    }
    // Both checks come before any assignment, so a false return leaves property untouched.
    property.name = trimmed(line.substr(0, nameEnd));
    property.group = {};
    // The group is everything before the last dot: "item1.TEL" gives group "item1" and name "TEL".
    if (const std::size_t dot = property.name.rfind('.'); dot != std::string_view::npos) {
        property.group = property.name.substr(0, dot);
        property.name.remove_prefix(dot + 1);
    }
    // Keeps the leading ';', and is empty when ':' came first, which is the form parseParams
    // expects.
    property.params = line.substr(nameEnd, colon - nameEnd);
    // Not trimmed: blanks after the colon belong to the value.
    property.value = line.substr(colon + 1);
    return true;
}

void parseParams(std::string_view params, Params& result) {
    result = Params();
    std::size_t start = 0;
    while (start < params.size()) {
        // params[start] is always a ';', so the search and the parameter both begin after it;
        // ";CELL;PREF" gives "CELL" and then "PREF".
        std::size_t end = findOutsideQuotes(params, ';', start + 1);
        if (end == std::string_view::npos) end = params.size();
        const std::string_view param = trimmed(params.substr(start + 1, end - start - 1));
        start = end;
        const std::size_t equals = param.find('=');
        if (equals == std::string_view::npos) {
            // 2.1 writes the values alone: "TEL;CELL;PREF", "NOTE;QUOTED-PRINTABLE".
            addType(result, param);
            // A bare word is tried both as a type and as an encoding; the two word lists do not
            // overlap.
            addEncoding(result, param);
            continue;
        }
        const std::string_view key = trimmed(param.substr(0, equals));
        const std::string_view value = param.substr(equals + 1);
        if (equalsIgnoringCase(key, "TYPE")) {
            std::size_t from = 0;
            const std::string_view types = unquoted(value);
            // The <= also visits the empty piece after a trailing comma, which adds nothing.
            // TYPE="cell,voice" sets Cell, and repeated TYPE parameters add up.
            while (from <= types.size()) {
                std::size_t comma = types.find(',', from);
                if (comma == std::string_view::npos) comma = types.size();
                addType(result, types.substr(from, comma - from));
                from = comma + 1;
            }
        } else if (equalsIgnoringCase(key, "ENCODING")) {
            addEncoding(result, value);
        } else if (equalsIgnoringCase(key, "VALUE")) {
            if (equalsIgnoringCase(unquoted(value), "BINARY")) result.binary = true;
        } else if (equalsIgnoringCase(key, "CHARSET")) {
            // A view into params, so it lasts as long as the caller's line; a later CHARSET
            // replaces an earlier one.
            result.charset = unquoted(value);
        } else if (equalsIgnoringCase(key, "PREF")) {
            // Only exactly "1" counts; any other value says nothing.
            if (unquoted(value) == "1") result.preferred = true;
        }
    }
}

bool isBinaryProperty(std::string_view name) {
    return equalsIgnoringCase(name, "PHOTO") || equalsIgnoringCase(name, "LOGO") ||
           equalsIgnoringCase(name, "SOUND") || equalsIgnoringCase(name, "KEY");
}

void decodeQuotedPrintable(std::string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        // Runs of text between '=' signs are copied whole.
        const void* found = std::memchr(in.data() + i, '=', in.size() - i);
        const std::size_t equals = found ? static_cast<std::size_t>(static_cast<const char*>(found) - in.data())
                                         : in.size();
        out.append(in.data() + i, equals - i);
        i = equals;
        if (i == in.size()) break;
        // An escape needs two characters after the '=', so "=4" at the end or "=G1" keeps its '=';
        // hex digits may be of either case.
        if (i + 2 < in.size()) {
            const int high = hexValue(in[i + 1]), low = hexValue(in[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 3;
                continue;
            }
        }
        out += '=';
        ++i;
    }
}

bool isKnownCharset(std::string_view charset) { return isUtf8Label(charset) || codePageOf(charset) != 0; }

bool appendUtf8(std::string& out, std::string_view bytes, std::string_view charset) {
    const std::size_t ascii = textscan::asciiPrefix(bytes);
    // Pure ASCII goes in unchanged, whatever the label says.
    if (ascii == bytes.size()) {
        out += bytes;
        return true;
    }
    // A known code page wins, even over bytes that would be valid UTF-8.
    if (const int codePage = codePageOf(charset)) {
        out += CodePage::get(codePage).toUtf8(bytes);
        return true;
    }
    // UTF-8 labels and unknown labels both land here: the bytes after the ASCII prefix must be
    // well-formed UTF-8, else out is left as it was.
    if (!unicode::isWellFormed(bytes.substr(ascii))) return false;
    out += bytes;
    return true;
}

void appendUnescaped(std::string& out, std::string_view value, std::string_view newline) {
    std::size_t i = 0;
    while (i < value.size()) {
        const void* found = std::memchr(value.data() + i, '\\', value.size() - i);
        const std::size_t backslash =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - value.data()) : value.size();
        out.append(value.data() + i, backslash - i);
        // With no backslash found, backslash equals the size, so this also ends the loop once no
        // escapes are left.
        if (backslash + 1 >= value.size()) {
            // None left, or one at the very end, which stays.
            out.append(value.substr(backslash));
            return;
        }
        const char next = value[backslash + 1];
        // "a\,b\nc" gives "a,b", the newline, then "c".
        if (next == 'n' || next == 'N') {
            out += newline;
            i = backslash + 2;
        } else if (next == '\\' || next == ',' || next == ';' || next == ':') {
            out += next;
            i = backslash + 2;
        } else {
            // The backslash is kept and reading resumes at the next character, so "\t" stays two
            // characters.
            out += '\\';
            i = backslash + 1;
        }
    }
}

std::string unescaped(std::string_view value, std::string_view newline) {
    std::string out;
    out.reserve(value.size());
    appendUnescaped(out, value, newline);
    return out;
}

std::size_t componentEnd(std::string_view value, std::size_t start) {
    for (std::size_t i = start; i < value.size(); ++i) {
        // An escaped character is stepped over, so "\;" never ends a component. For "Doe;John;;"
        // the end from 0 is 3, and from 4 it is 8.
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        else if (value[i] == ';') return i;
    }
    return value.size();
}

}  // namespace quiddex::vcard
