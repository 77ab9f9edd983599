/*
 * Splits a file into pieces at zero bytes, reading it 64 KiB at a time so memory stays small; the
 * size is taken once at opening. Each next() call resumes at position_, the byte after the last
 * zero consumed, and the file's end closes one last piece.
 */
#include "import/ZeroSplitScan.h"

#include "import/CardfileReader.h"

#include <algorithm>

namespace quiddex {
namespace {
constexpr std::size_t kBlockSize = 64 * 1024;
}

ZeroSplitScan::ZeroSplitScan(const std::filesystem::path& file, std::uint64_t start)
    : file_(openCardfileSource(file)), size_(static_cast<std::uint64_t>(file_.status().st_size)), position_(start) {}

bool ZeroSplitScan::next(Piece& piece) {
    if (ended_ || position_ > size_) return false;
    piece.text.clear();
    while (position_ < size_) {
        // The file is read again only when position_ has left the block in hand, as after a zero
        // that was the block's last byte.
        if (position_ < blockStart_ || position_ >= blockStart_ + block_.size()) {
            blockStart_ = position_;
            block_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, size_ - position_)));
            block_.resize(file_.readAt(block_.data(), block_.size(), position_));
            if (block_.empty()) break;  // the file got shorter: its end is here
        }
        const std::size_t from = static_cast<std::size_t>(position_ - blockStart_);
        const std::size_t zero = block_.find('\0', from);
        const std::size_t end = zero == std::string::npos ? block_.size() : zero;
        piece.text.append(block_, from, end - from);
        position_ = blockStart_ + end;
        if (zero != std::string::npos) {
            // zeroNumber is 1-based: a zero at offset 9 gives 10, and the scan resumes at offset
            // 10.
            piece.zeroNumber = ++position_;
            return true;
        }
    }
    // Past the end reads as a zero byte, once.
    ended_ = true;
    piece.zeroNumber = position_ + 1;
    return true;
}

}  // namespace quiddex
