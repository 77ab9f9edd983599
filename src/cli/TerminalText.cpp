#include "cli/TerminalText.h"

#include "cardstore/Cp1252.h"

#include <array>
#include <cstdio>

namespace quiddex {
namespace {

// What one card byte becomes on the terminal: at most four bytes ("\xHH", or the UTF-8 of a
// character of the code page).
struct Piece {
    unsigned char size = 0;
    char text[4] = {};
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

// Bytes that go out as they are: printable ASCII but the backslash.
bool passesAsIs(unsigned char byte) { return byte >= 0x20 && byte < 0x7F && byte != '\\'; }

}  // namespace

void appendTerminalText(std::string& out, std::string_view cardBytes) {
    // Runs of plain ASCII, by far the common case, are copied in one piece.
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < cardBytes.size(); ++i) {
        auto byte = static_cast<unsigned char>(cardBytes[i]);
        if (passesAsIs(byte)) continue;
        out.append(cardBytes.data() + runStart, i - runStart);
        const Piece& piece = kPieces[byte];
        out.append(piece.text, piece.size);
        runStart = i + 1;
    }
    out.append(cardBytes.data() + runStart, cardBytes.size() - runStart);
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
