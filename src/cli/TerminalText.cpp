#include "cli/TerminalText.h"

#include "cardstore/Cp1252.h"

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

std::array<Piece, 256> makePieces() {
    std::array<Piece, 256> pieces;
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<unsigned char>(b);
        pieces[b] = byte == '\\' || cp1252::isControl(byte)
                        ? escapeOf(byte)
                        : pieceOf(cp1252::toUtf8(std::string(1, static_cast<char>(byte))));
    }
    return pieces;
}

const std::array<Piece, 256> kPieces = makePieces();

}  // namespace

void appendTerminalText(std::string& out, std::string_view cardBytes) {
    // Every byte goes through the table into a buffer on the stack, without a branch, and the
    // buffer joins out in one append: a title costs one append whatever it holds.
    constexpr std::size_t kChunk = 256;
    char converted[kChunk * sizeof(Piece::text)];
    while (!cardBytes.empty()) {
        std::size_t take = std::min(cardBytes.size(), kChunk);
        char* end = converted;
        for (char c : cardBytes.substr(0, take)) {
            const Piece& piece = kPieces[static_cast<unsigned char>(c)];
            std::memcpy(end, piece.text, sizeof piece.text);
            end += piece.size;
        }
        out.append(converted, static_cast<std::size_t>(end - converted));
        cardBytes.remove_prefix(take);
    }
}

void appendTerminalContents(std::string& out, std::string_view cardBytes) {
    constexpr std::string_view kLineBreak = "\r\n";
    for (;;) {
        std::size_t at = cardBytes.find(kLineBreak);
        appendTerminalText(out, cardBytes.substr(0, at));
        if (at == std::string_view::npos) return;
        out += '\n';
        cardBytes.remove_prefix(at + kLineBreak.size());
    }
}

}  // namespace quiddex
