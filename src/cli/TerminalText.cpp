#include "cli/TerminalText.h"

#include "cardstore/CardText.h"
#include "cardstore/WideText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace quiddex {
namespace {

// What one card byte becomes on the terminal: at most four bytes ("\xHH", or the UTF-8 of a
// character of the code page). Always copied as four, of which size count.
struct Piece {
    char text[4] = {};
    unsigned char size = 0;
};

Piece pieceOf(std::string_view text) {
    Piece piece;
    piece.size = static_cast<unsigned char>(text.size());
    text.copy(piece.text, text.size());
    return piece;
}

Piece escapeOf(unsigned char byte) {
    switch (byte) {
        case '\\': return pieceOf("\\\\");
        case '\t': return pieceOf("\\t");
        case '\n': return pieceOf("\\n");
        case '\r': return pieceOf("\\r");
        case 0x1B: return pieceOf("\\e");
        default: {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            return pieceOf(hex);
        }
    }
}

using Pieces = std::array<Piece, 256>;

Pieces makePieces(const CodePage& page) {
    Pieces pieces;
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<unsigned char>(b);
        pieces[b] = byte == '\\' || page.isControl(byte)
                        ? escapeOf(byte)
                        : pieceOf(page.toUtf8(std::string(1, static_cast<char>(byte))));
    }
    return pieces;
}

// The table of the classic code page, made again only when the code page changes.
const Pieces& piecesOf(const CodePage& page) {
    static const CodePage* madeFor = nullptr;
    static Pieces pieces;
    if (madeFor != &page) {
        pieces = makePieces(page);
        madeFor = &page;
    }
    return pieces;
}

// The length of the well-formed UTF-8 sequence at the start of text, or 0 when it is not one.
std::size_t sequenceLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0 || text.size() < length) return 0;
    const auto second = static_cast<unsigned char>(text[1]);
    // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (second < low || second > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
    return length;
}

void appendUtf8TerminalText(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size());
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        if (byte < 0x80) {
            if (byte == '\\' || byte < 0x20 || byte == 0x7F) {
                const Piece piece = escapeOf(byte);
                out.append(piece.text, piece.size);
            } else {
                out += static_cast<char>(byte);
            }
            text.remove_prefix(1);
            continue;
        }
        const std::size_t length = sequenceLength(text);
        const bool c1Control = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0;
        if (length == 0 || c1Control) {
            for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i) {
                const Piece piece = escapeOf(static_cast<unsigned char>(text[i]));
                out.append(piece.text, piece.size);
            }
            text.remove_prefix(std::max<std::size_t>(length, 1));
            continue;
        }
        out.append(text.substr(0, length));
        text.remove_prefix(length);
    }
}

}  // namespace

void appendTerminalText(std::string& out, std::string_view cardBytes, RecordLayout layout) {
    if (layout == RecordLayout::Unicode) {
        appendUtf8TerminalText(out, wide::toUtf8(cardBytes));
        return;
    }
    const Pieces& pieces = piecesOf(classicCodePage());
    // Every byte goes through the table into a buffer on the stack, without a branch, and the
    // buffer joins out in one append: a title costs one append whatever it holds.
    constexpr std::size_t kChunk = 256;
    char converted[kChunk * sizeof(Piece::text)];
    while (!cardBytes.empty()) {
        std::size_t take = std::min(cardBytes.size(), kChunk);
        char* end = converted;
        for (char c : cardBytes.substr(0, take)) {
            const Piece& piece = pieces[static_cast<unsigned char>(c)];
            std::memcpy(end, piece.text, sizeof piece.text);
            end += piece.size;
        }
        out.append(converted, static_cast<std::size_t>(end - converted));
        cardBytes.remove_prefix(take);
    }
}

void appendTerminalContents(std::string& out, std::string_view cardBytes, RecordLayout layout) {
    constexpr std::string_view kLineBreak = "\r\n";
    // A Unicode field's units as UTF-8 first, so that its line breaks are found as bytes.
    const std::string utf8 = layout == RecordLayout::Unicode ? wide::toUtf8(cardBytes) : std::string();
    if (layout == RecordLayout::Unicode) cardBytes = utf8;
    for (;;) {
        std::size_t at = cardBytes.find(kLineBreak);
        if (layout == RecordLayout::Unicode) appendUtf8TerminalText(out, cardBytes.substr(0, at));
        else appendTerminalText(out, cardBytes.substr(0, at), layout);
        if (at == std::string_view::npos) return;
        out += '\n';
        cardBytes.remove_prefix(at + kLineBreak.size());
    }
}

}  // namespace quiddex
