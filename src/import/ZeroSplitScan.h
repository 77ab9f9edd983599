#pragma once
// The manual import's scan: the bytes of a file from a position on, cut at every zero byte.
// The end of the file counts as one more zero byte, so text at the very end is still ended.

#include "platform/FileAccess.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace quiddex {

class ZeroSplitScan {
public:
    ZeroSplitScan(const std::filesystem::path& file, std::uint64_t start);

    struct Piece {
        std::string text;           // the bytes since the last zero byte, without it
        std::uint64_t zeroNumber;   // 1-based position of the zero byte that ended it
    };
    // The next piece (empty ones included); false once the end of the file has been passed.
    bool next(Piece& piece);
    // How far the scan has come, for progress.
    std::uint64_t position() const { return position_; }
    std::uint64_t size() const { return size_; }

private:
    File file_;
    std::uint64_t size_;
    std::uint64_t position_;
    std::string block_;
    std::uint64_t blockStart_ = 0;
    bool ended_ = false;
};

}  // namespace quiddex
