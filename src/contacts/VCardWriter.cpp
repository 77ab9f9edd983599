#include "contacts/VCardWriter.h"

#include "contacts/ContactCard.h"
#include "contacts/TextScan.h"

#include <array>
#include <cstring>
#include <vector>

namespace quiddex {
namespace {

constexpr std::size_t kFoldAt = 75;

constexpr bool isControl(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

// The bytes a text value cannot hold as they are: controls (line breaks among them) and the
// three it escapes.
constexpr auto kNeedsCare = [] {
    std::array<bool, 256> care{};
    for (int c = 0; c < 256; ++c) {
        const auto byte = static_cast<unsigned char>(c);
        care[byte] = isControl(byte) || c == '\\' || c == ',' || c == ';';
    }
    return care;
}();

// Appends a text value as close to the text as one can be: any line break is "\n" (or a blank
// where none may be), other control characters are left out, malformed UTF-8 is U+FFFD. True
// when it reads back as exactly these bytes: well-formed UTF-8 without control characters but
// the tab, and line breaks (where allowed) only as CR LF.
bool appendEscaped(std::string& out, std::string_view text, bool lineBreaks) {
    bool exact = true;
    std::string wellFormed;
    if (!textscan::isUtf8(text)) {
        wellFormed = unicode::wellFormed(text);
        text = wellFormed;
        exact = false;
    }
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t run = i;
        while (run < text.size() && !kNeedsCare[static_cast<unsigned char>(text[run])]) ++run;
        out.append(text.data() + i, run - i);
        if (run == text.size()) break;
        const char c = text[run];
        i = run + 1;
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
            else exact = false;
            if (!lineBreaks) exact = false;
            out += lineBreaks ? "\\n" : " ";
        } else if (c == '\\' || c == ',' || c == ';') {
            out += '\\';
            out += c;
        } else {
            exact = false;  // a control character, left out
        }
    }
    return exact;
}

std::string_view trimmed(std::string_view s) { return textscan::trimBlanks(s); }

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Ends the content line that begins at out[start]: folded at 75 octets, each fold before a
// whole UTF-8 character, and CR LF.
void endLine(std::string& out, std::size_t start) {
    const std::size_t length = out.size() - start;
    if (length <= kFoldAt) {
        out += "\r\n";
        return;
    }
    // Where the folds go, in the line as it is (most lines need a few: no allocation for them);
    // then the line is spread out from its end.
    std::array<std::size_t, 16> fewCuts;
    std::vector<std::size_t> moreCuts;
    std::size_t count = 0;
    std::size_t from = 0, room = kFoldAt;
    const char* line = out.data() + start;
    while (length - from > room) {
        std::size_t cut = from + room;
        while (cut > from + 1 && isContinuationByte(line[cut])) --cut;
        if (count < fewCuts.size()) fewCuts[count] = cut;
        else moreCuts.push_back(cut);
        ++count;
        from = cut;
        room = kFoldAt - 1;  // the blank that starts the folded line counts
    }
    auto cutAt = [&](std::size_t k) { return k < fewCuts.size() ? fewCuts[k] : moreCuts[k - fewCuts.size()]; };
    out.resize(out.size() + 3 * count);
    char* data = out.data() + start;
    std::size_t end = length;
    for (std::size_t k = count; k-- > 0;) {
        const std::size_t cut = cutAt(k);
        const std::size_t shift = 3 * (k + 1);
        std::memmove(data + cut + shift, data + cut, end - cut);
        std::memcpy(data + cut + shift - 3, "\r\n ", 3);
        end = cut;
    }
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

namespace {

void appendExactValue(std::string& out, std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const bool utf8 = textscan::isUtf8(bytes);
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
}

}  // namespace

std::string exactValueOf(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    appendExactValue(out, bytes);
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
    out.reserve(256 + 2 * title.size() + 2 * text.size());
    out += "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:";
    out += kQuiddexProductId;
    out += "\r\n";

    // "Family, Given" is how a card file titles people; a title without a comma is taken whole
    // as the family name, the name every address book sorts and shows.
    const std::size_t comma = title.find(',');
    std::size_t line = out.size();
    out += "N:";
    appendEscaped(out, trimmed(title.substr(0, comma)), false);
    out += ';';
    if (comma != std::string_view::npos) appendEscaped(out, trimmed(title.substr(comma + 1)), false);
    out += ";;;";
    endLine(out, line);
    line = out.size();
    out += "FN:";
    const bool exactTitle = appendEscaped(out, title, false);
    endLine(out, line);

    std::size_t from = 0;
    for (const std::string& number : phoneNumbersIn(text)) {
        line = out.size();
        out += "TEL;TYPE=";
        out += phoneType(text, number, from);
        out += ':';
        out += number;
        endLine(out, line);
    }
    for (const std::string& address : emailAddressesIn(text)) {
        line = out.size();
        out += "EMAIL;TYPE=INTERNET:";
        // An address that would not read back as it is is left out.
        if (appendEscaped(out, address, false)) endLine(out, line);
        else out.resize(line);
    }
    bool exactText = true;
    if (!text.empty()) {
        line = out.size();
        out += "NOTE:";
        exactText = appendEscaped(out, text, true);
        endLine(out, line);
    }
    if (!exactTitle) {
        line = out.size();
        out += "X-QUIDDEX-TITLE:";
        appendExactValue(out, title);
        endLine(out, line);
    }
    if (!exactText) {
        line = out.size();
        out += "X-QUIDDEX-TEXT:";
        appendExactValue(out, text);
        endLine(out, line);
    }
    out += "END:VCARD\r\n";
    return out;
}

}  // namespace quiddex
