#include "contacts/VCardWriter.h"

#include "cardstore/UnicodeText.h"
#include "contacts/ContactCard.h"

namespace quiddex {
namespace {

constexpr std::size_t kFoldAt = 75;

bool isControl(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

// Whether an escaped text value reads back as exactly these bytes: well-formed UTF-8 without
// control characters but the tab, and line breaks (where allowed) only as CR LF.
bool fitsTextValue(std::string_view s, bool lineBreaks) {
    if (!unicode::isWellFormed(s)) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (lineBreaks && s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        else if (isControl(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

// A text value as close to the text as one can be: any line break is "\n" (or a blank where
// none may be), other control characters are left out.
void appendEscaped(std::string& out, std::string_view text, bool lineBreaks) {
    const std::string wellFormed = unicode::wellFormed(text);
    for (std::size_t i = 0; i < wellFormed.size(); ++i) {
        const char c = wellFormed[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < wellFormed.size() && wellFormed[i + 1] == '\n') ++i;
            out += lineBreaks ? "\\n" : " ";
        } else if (c == '\\' || c == ',' || c == ';') {
            out += '\\';
            out += c;
        } else if (!isControl(static_cast<unsigned char>(c))) {
            out += c;
        }
    }
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Appends one content line folded at 75 octets, each fold before a whole UTF-8 character.
void appendLine(std::string& out, std::string_view line) {
    std::size_t start = 0;
    std::size_t room = kFoldAt;
    while (line.size() - start > room) {
        std::size_t cut = start + room;
        while (cut > start + 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        out.append(line.substr(start, cut - start));
        out += "\r\n ";
        start = cut;
        room = kFoldAt - 1;  // the blank that starts the folded line counts
    }
    out.append(line.substr(start));
    out += "\r\n";
}

// The TYPE of a number, from the label of the card's line it stands on ("Mobile: ...").
std::string_view phoneType(std::string_view text, std::string_view number, std::size_t& from) {
    const std::size_t at = text.find(number, from);
    if (at == std::string_view::npos) return "VOICE";
    from = at + number.size();
    const std::size_t lineEnd = at == 0 ? std::string_view::npos : text.find_last_of("\r\n", at - 1);
    const std::size_t lineStart = lineEnd == std::string_view::npos ? 0 : lineEnd + 1;
    std::string_view line = text.substr(lineStart, at - lineStart);
    line = line.substr(0, line.find(':'));
    const std::string_view label = trimmed(line);
    if (label == "Mobile") return "CELL";
    if (label == "Home") return "HOME";
    if (label == "Work") return "WORK";
    if (label == "Fax") return "FAX";
    if (label == "Pager") return "PAGER";
    return "VOICE";
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool isQuiddexProductId(std::string_view value) { return value.find("-//Quiddex//") != std::string_view::npos; }

std::string exactValueOf(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const bool utf8 = unicode::isWellFormed(bytes);
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (isControl(u) || c == '\t' || c == '%' || c == '\\' || c == ',' || c == ';' || (!utf8 && u >= 0x80)) {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string bytesOfExactValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size() && hexValue(value[i + 1]) >= 0 && hexValue(value[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(value[i + 1]) * 16 + hexValue(value[i + 2]));
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

std::string vCardOf(std::string_view title, std::string_view text) {
    std::string out;
    std::string line;
    appendLine(out, "BEGIN:VCARD");
    appendLine(out, "VERSION:3.0");
    appendLine(out, std::string("PRODID:") + std::string(kQuiddexProductId));

    // "Family, Given" is how a card file titles people; a title without a comma is taken whole
    // as the family name, the name every address book sorts and shows.
    std::string plainTitle;
    appendEscaped(plainTitle, title, false);
    const std::size_t comma = title.find(',');
    line = "N:";
    appendEscaped(line, trimmed(title.substr(0, comma)), false);
    line += ';';
    if (comma != std::string_view::npos) appendEscaped(line, trimmed(title.substr(comma + 1)), false);
    line += ";;;";
    appendLine(out, line);
    appendLine(out, "FN:" + plainTitle);

    std::size_t from = 0;
    for (const std::string& number : phoneNumbersIn(text))
        appendLine(out, "TEL;TYPE=" + std::string(phoneType(text, number, from)) + ":" + number);
    for (const std::string& address : emailAddressesIn(text)) {
        if (!fitsTextValue(address, false)) continue;
        line = "EMAIL;TYPE=INTERNET:";
        appendEscaped(line, address, false);
        appendLine(out, line);
    }
    if (!text.empty()) {
        line = "NOTE:";
        appendEscaped(line, text, true);
        appendLine(out, line);
    }
    if (!fitsTextValue(title, false)) appendLine(out, "X-QUIDDEX-TITLE:" + exactValueOf(title));
    if (!fitsTextValue(text, true)) appendLine(out, "X-QUIDDEX-TEXT:" + exactValueOf(text));
    appendLine(out, "END:VCARD");
    return out;
}

}  // namespace quiddex
