/*
 * Converts and reshapes the stored bytes of Unicode card file fields, where each unit is two
 * little-endian bytes, read by unitAt and written by appendUnit. toUtf8 and fromUtf8 translate
 * between those bytes and UTF-8: surrogate pairs are joined on the way in, and code points past
 * U+FFFF are split into pairs on the way out. The contents shift reuses EncodeText and DecodeText
 * byte by byte through tables that shift() builds once, on first use. shifted and decodedUnits
 * apply those tables only to units below U+0080. trimBlanks, firstUnits and toUnits cut or copy
 * fields without decoding them.
 */
#include "cardstore/WideText.h"

#include "cardstore/TextCodec.h"
#include "cardstore/UnicodeText.h"

#include <array>
#include <cstring>

namespace quiddex::wide {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Unit i is bytes 2i and 2i+1, low byte first, so the caller must keep i below field.size() / 2.
char16_t unitAt(std::string_view field, std::size_t i) {
    return static_cast<char16_t>(static_cast<unsigned char>(field[2 * i]) |
                                 (static_cast<unsigned char>(field[2 * i + 1]) << 8));
}

void appendUnit(std::string& out, char16_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

bool isHigh(char16_t u) { return u >= 0xD800 && u < 0xDC00; }
bool isLow(char16_t u) { return u >= 0xDC00 && u < 0xE000; }

// The contents shift of one code unit below U+0080, as a table over the ASCII bytes.
struct Shift {
    // Each entry is the first byte EncodeText or DecodeText gives for that single ASCII byte,
    // widened unsigned.
    std::array<char16_t, 0x80> encode{};
    std::array<char16_t, 0x80> decode{};
    Shift() {
        for (int c = 0; c < 0x80; ++c) {
            const std::string one(1, static_cast<char>(c));
            encode[c] = static_cast<unsigned char>(EncodeText(one)[0]);
            decode[c] = static_cast<unsigned char>(DecodeText(one)[0]);
        }
    }
};

// Only a unit whose high byte is zero and whose low byte is below 0x80 is looked up, so bytes 41
// 00 become table[0x41] 00. An odd trailing byte is copied as it is.
std::string shifted(std::string_view field, const std::array<char16_t, 0x80>& table) {
    std::string out(field);
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
        if (out[i + 1] == 0 && static_cast<unsigned char>(out[i]) < 0x80)
            out[i] = static_cast<char>(table[static_cast<unsigned char>(out[i])]);
    }
    return out;
}

const Shift& shift() {
    static const Shift table;
    return table;
}

}  // namespace

std::string_view trimBlanks(std::string_view field) {
    // A field is mostly padding: four blank units at a time first, then one by one.
    static constexpr char kFourBlanks[8] = {' ', '\0', ' ', '\0', ' ', '\0', ' ', '\0'};
    // An odd last byte is dropped first, so end always falls on a unit boundary.
    std::size_t end = field.size() & ~std::size_t{1};
    while (end >= sizeof kFourBlanks && std::memcmp(field.data() + end - sizeof kFourBlanks, kFourBlanks, sizeof kFourBlanks) == 0)
        end -= sizeof kFourBlanks;
    while (end >= 2 && field[end - 2] == ' ' && field[end - 1] == '\0') end -= 2;
    return field.substr(0, end);
}

std::string toUtf8(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    const std::size_t units = field.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t u = unitAt(field, i);
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (isHigh(u) && i + 1 < units && isLow(unitAt(field, i + 1))) {
            const char16_t low = unitAt(field, ++i);
            // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            unicode::appendCharacter(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
        } else {
            // A surrogate of either half with no partner becomes U+FFFD. Any other unit is its own
            // code point.
            unicode::appendCharacter(out, isHigh(u) || isLow(u) ? kReplacement : u);
        }
    }
    // An odd byte count adds one U+FFFD for the half unit.
    if (field.size() % 2 != 0) unicode::appendCharacter(out, kReplacement);
    return out;
}

std::string fromUtf8(std::string_view utf8) {
    // Making the text well-formed first lets the loop trust each lead byte and always find the
    // continuation bytes it reads.
    const std::string text = unicode::isWellFormed(utf8) ? std::string(utf8) : unicode::wellFormed(utf8);
    std::string out;
    out.reserve(2 * text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t cp = lead;
        std::size_t length = 1;
        if (lead >= 0xF0) {
            cp = lead & 0x07;
            length = 4;
        } else if (lead >= 0xE0) {
            cp = lead & 0x0F;
            length = 3;
        } else if (lead >= 0xC0) {
            cp = lead & 0x1F;
            length = 2;
        }
        for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        // For example, 0x1F600 - 0x10000 = 0xF600, giving D800 + 0x3D = D83D, then DC00 + 0x200 =
        // DE00.
        if (cp >= 0x10000) {
            appendUnit(out, static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            appendUnit(out, static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            appendUnit(out, static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string_view firstUnits(std::string_view field, std::size_t units, bool keepLineBreaks) {
    const std::size_t have = field.size() / 2;
    // Even when the field is short, only whole units are returned.
    if (units >= have) return field.substr(0, 2 * have);
    std::size_t cut = units;
    // Keeping a high half while its low half falls past the cut would split the pair, so the cut
    // moves back one unit.
    if (cut > 0 && isHigh(unitAt(field, cut - 1)) && isLow(unitAt(field, cut))) --cut;
    // This check runs after the surrogate step, on the possibly moved cut.
    if (keepLineBreaks && cut > 0 && unitAt(field, cut - 1) == u'\r' && unitAt(field, cut) == u'\n') --cut;
    return field.substr(0, 2 * cut);
}

std::string encodeText(std::string_view field) { return shifted(field, shift().encode); }

std::string decodeText(std::string_view field) { return shifted(field, shift().decode); }

std::u16string toUnits(std::string_view field) {
    std::u16string units;
    toUnits(field, units);
    return units;
}

void toUnits(std::string_view field, std::u16string& out) {
    out.resize(field.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = unitAt(field, i);
}

void decodedUnits(std::string_view field, std::u16string& out) {
    const auto& decode = shift().decode;
    out.resize(field.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char16_t unit = unitAt(field, i);
        // The trailing blanks are dropped after decoding, so a unit that decodes to a blank is
        // trimmed as well.
        out[i] = unit < 0x80 ? decode[unit] : unit;
    }
    while (!out.empty() && out.back() == u' ') out.pop_back();
}

}  // namespace quiddex::wide
