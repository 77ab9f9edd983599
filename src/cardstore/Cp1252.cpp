/*
 * Converts between single-byte code-page text and Unicode (UTF-16 and UTF-8), and upper-cases and
 * classifies raw code-page bytes. Decoding always goes through toUnicode and encoding through
 * fromCodePoint: only bytes 0x80-0x9F use the lookup table, and every other byte maps to the
 * character of the same value. Decoding never fails. Encoding writes one '?' for each character
 * the code page lacks and, in fromUtf8, for each byte where a malformed sequence starts.
 */
#include "cardstore/Cp1252.h"

#include "cardstore/UnicodeText.h"

#include <array>

namespace quiddex::cp1252 {
namespace {

// Bytes 0x80-0x9F; the rest of the code page equals Unicode's first 256 characters.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char kReplacement = '?';

}  // namespace

char16_t toUnicode(unsigned char byte) {
    // The table is indexed from 0x80, so byte 0x80 reads entry 0 and byte 0x9F reads entry 31.
    if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
    return byte;
}

char fromCodePoint(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<char>(codePoint);
    // A linear search of the 32 table entries, the reverse of toUnicode: entry i gives byte 0x80 +
    // i. The undefined bytes' control characters sit in the table at their own value, so they come
    // back as the same byte.
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == codePoint) return static_cast<char>(0x80 + i);
    return kReplacement;
}

std::u16string toUtf16(std::string_view bytes) {
    // Every byte decodes to exactly one UTF-16 unit, so the output has the input's length.
    std::u16string text(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        text[i] = toUnicode(static_cast<unsigned char>(bytes[i]));
    return text;
}

std::string fromUtf16(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        bool high = unit >= 0xD800 && unit < 0xDC00;
        bool low = unit >= 0xDC00 && unit < 0xE000;
        // A complete surrogate pair consumes both units and yields a single '?'.
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            ++i;  // a character beyond the code page's reach, whatever it is
            bytes += kReplacement;
        } else if (high || low) {
            bytes += kReplacement;
        } else {
            bytes += fromCodePoint(unit);
        }
    }
    return bytes;
}

std::string toUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // A byte may become one to three UTF-8 bytes, so the reserve is only a lower bound.
    for (char b : bytes) unicode::appendCharacter(out, toUnicode(static_cast<unsigned char>(b)));
    return out;
}

std::string fromUtf8(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        // The number of continuation bytes, read from the lead byte's pattern: 110xxxxx gives 1,
        // 1110xxxx gives 2 and 11110xxx gives 3. A stray continuation byte or an 11111xxx byte
        // gives -1.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        // The second test catches a sequence cut off by the end of the input.
        if (extra < 0 || i + extra >= utf8.size()) {
            bytes += kReplacement;
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: 0x1F for one extra byte, 0x0F for two, 0x07
        // for three.
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto cont = static_cast<unsigned char>(utf8[i + k]);
            if ((cont & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cont & 0x3F);
        }
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // This rejects overlong forms, values past U+10FFFF and encoded surrogates. For C0 80, the
        // payload decodes to 0, which is below 0x80, so it gives '?'. The 0x80 byte is then read
        // as a lead byte of its own and gives a second '?'.
        if (!ok || cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
            bytes += kReplacement;
            ++i;  // resynchronise on the next byte
            continue;
        }
        bytes += fromCodePoint(cp);
        i += extra + 1;
    }
    return bytes;
}

unsigned char toUpper(unsigned char byte) {
    if (byte >= 'a' && byte <= 'z') return byte - 0x20;
    // à..þ except ÷ (0xF7)
    if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) return byte - 0x20;
    switch (byte) {
        case 0x9A: return 0x8A;  // š
        case 0x9C: return 0x8C;  // œ
        case 0x9E: return 0x8E;  // ž
        case 0xFF: return 0x9F;  // ÿ
        default: return byte;
    }
}

// Because the test goes through toUnicode, only the five undefined bytes in 0x80-0x9F count as
// controls. The others in that range decode to printable characters.
bool isControl(unsigned char byte) {
    char16_t c = toUnicode(byte);
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

}  // namespace quiddex::cp1252
