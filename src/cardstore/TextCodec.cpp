/*
 * Encodes and decodes contents by mapping each byte through one of two 256-entry tables built at
 * compile time. Both therefore keep the text's length and change only codes 34 to 125. A separate
 * routine turns lone LFs into CR LF.
 */
#include "cardstore/TextCodec.h"

#include <array>

namespace quiddex {
namespace {

constexpr int kFirstShifted = '"';  // 34: the first code after '!'
constexpr int kLastShifted = '}';   // 125: the last code before '~'
// The characters whose plain shift would land on '~' or above.
constexpr int kFirstWrapped = kLastShifted + 1 - kContentsOffset;  // '{'

using Table = std::array<char, 256>;

constexpr Table makeEncodeTable() {
    Table t{};
    for (int c = 0; c < 256; ++c) {
        int coded = c;
        // With an offset of 3, kFirstWrapped is 123. 'A' (65) becomes 68, and '{', '|', '}' (123
        // to 125) become 34 to 36.
        if (c >= kFirstShifted && c < kFirstWrapped) coded = c + kContentsOffset;
        else if (c >= kFirstWrapped && c <= kLastShifted) coded = kFirstShifted + (c - kFirstWrapped);
        t[c] = static_cast<char>(coded);
    }
    return t;
}

constexpr Table makeDecodeTable() {
    Table t{};
    for (int c = 0; c < 256; ++c) {
        int plain = c;
        // The inverse of the encode table: 34 to 36 become 123 to 125, and 37 to 125 drop by 3, so
        // 68 returns to 65. '~' (126) and above pass unchanged.
        if (c >= kFirstShifted && c < kFirstShifted + kContentsOffset)
            plain = kFirstWrapped + (c - kFirstShifted);
        else if (c >= kFirstShifted + kContentsOffset && c <= kLastShifted)
            plain = c - kContentsOffset;
        t[c] = static_cast<char>(plain);
    }
    return t;
}

constexpr Table kEncode = makeEncodeTable();
constexpr Table kDecode = makeDecodeTable();

std::string mapBytes(std::string_view text, const Table& table) {
    std::string out(text.size(), '\0');
    // The unsigned cast makes bytes above 0x7F index entries 128 to 255 instead of a negative
    // position.
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = table[static_cast<unsigned char>(text[i])];
    return out;
}

}  // namespace

std::string EncodeText(std::string_view PlainText) { return mapBytes(PlainText, kEncode); }

std::string DecodeText(std::string_view CodedText) { return mapBytes(CodedText, kDecode); }

std::string withCardLineBreaks(std::string_view text) {
    std::string result;
    // The reserve assumes about one added CR per 16 bytes. More line breaks only make the string
    // grow.
    result.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Testing i == 0 first gives a leading LF its CR without reading before the text. "\n\n"
        // becomes "\r\n\r\n", while "\r\n" is kept as it is.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) result += '\r';
        result += text[i];
    }
    return result;
}

}  // namespace quiddex
