/*
 * Turns a vCard file into logical lines, pulling it through a 64 KiB buffer. next() first tries
 * takeLineInBlock, which hands out a view straight into the buffer when the line ends inside the
 * block, is not folded and needs no joining or skipping. Otherwise it builds the line in line_
 * with readPhysical, which appends each physical line and lets decideFromHeader choose, once the
 * colon has arrived, whether the value is quoted-printable or binary data to drop. Folded lines
 * and soft breaks are appended in a loop, and 2.1 base64 data is eaten line by line by
 * takeUnindentedData, which may hold back one line it read ahead in pending_ for the following
 * call. Each returned line is taken apart into property_ and params_, and physicalLines_ counts
 * the line ends consumed so that lineNumber_ can name where each logical line began.
 */
#include "contacts/VCardLines.h"

#include "contacts/ContactCard.h"
#include "contacts/TextScan.h"

#include <fcntl.h>

namespace quiddex {
namespace {

// One read's worth; a longer line is gathered across several fills by readPhysical.
constexpr std::size_t kBlockSize = 64 * 1024;

// True only for a line that holds at least one base64 character and otherwise nothing but those
// and blanks, so an empty or all-blank line is false.
bool isBase64Text(std::string_view line) {
    bool any = false;
    for (char c : line) {
        const bool data = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                          c == '/' || c == '=';
        if (!data && c != ' ' && c != '\t') return false;
        any = any || data;
    }
    return any;
}

bool isBlankLine(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// A quoted-printable value whose line ends in '=' (blanks after it are the writer's slip)
// goes on on the next line.
bool endsInSoftBreak(std::string_view value) {
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    return !value.empty() && value.back() == '=';
}

}  // namespace

VCardLines::VCardLines(const std::filesystem::path& file) : path_(file) {
    try {
        // Not blocking: opening a pipe with no writer would otherwise wait for one.
        file_ = File::open(file, O_RDONLY | O_NONBLOCK);
        const struct stat status = file_.status();
        // Only regular files pass, so st_size below is the file's length.
        if ((status.st_mode & S_IFMT) != S_IFREG)
            throw ContactFileError(file.string() + " is not a file of contacts but a folder, a pipe or a device.");
        bytesTotal_ = static_cast<std::uint64_t>(status.st_size);
    } catch (const FileError& error) {
        // Converted so that callers see only ContactFileError.
        throw ContactFileError(error.what());
    }
    buffer_.resize(kBlockSize);
}

bool VCardLines::fill() {
    // With unread bytes left nothing is read; otherwise the whole block is refilled from its
    // start.
    if (pos_ < end_) return true;
    std::size_t got = 0;
    try {
        got = file_.read(buffer_.data(), buffer_.size());
    } catch (const FileError& error) {
        throw ContactFileError(error.what());
    }
    pos_ = 0;
    end_ = got;
    bytesRead_ += got;
    // Only the first non-empty read is checked: a UTF-8 byte order mark is stepped over, and
    // either UTF-16 byte order mark ends the import.
    if (atStart_ && got > 0) {
        atStart_ = false;
        const auto* b = reinterpret_cast<const unsigned char*>(buffer_.data());
        if (got >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) pos_ = 3;
        else if (got >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF)))
            throw ContactFileError(path_.string() +
                                   " is written in UTF-16. Save it as UTF-8 to import it: Quiddex reads vCard files "
                                   "in UTF-8 and in the older 8-bit character sets.");
    }
    // False at end of file, where the read gives 0 bytes.
    return pos_ < end_;
}

// The next byte as 0 to 255, or -1 at end of file; it may replace the block, which leaves pointers
// to consumed bytes stale.
int VCardLines::peek() { return fill() ? static_cast<unsigned char>(buffer_[pos_]) : -1; }

bool VCardLines::readPhysical(std::string* target, bool& overflow, bool decide) {
    if (!fill()) return false;
    // One pass per block that the physical line spans; a line end found inside the current block
    // ends the loop.
    while (pos_ < end_ || fill()) {
        const char* begin = buffer_.data() + pos_;
        const std::size_t available = end_ - pos_;
        bool zeroByte = false;  // looked for once the whole line is read
        const std::size_t length =
            static_cast<std::size_t>(textscan::firstLineEnd(begin, begin + available, zeroByte) - begin);
        // Once overflow is set nothing more is appended, but the line is still consumed to its
        // end. With 1,048,000 bytes kept, room is 576, so a 1,000-byte piece adds 576 and sets
        // overflow.
        if (target && !overflow) {
            const std::size_t room = kMaxVCardLine - std::min(kMaxVCardLine, target->size());
            target->append(begin, std::min(length, room));
            overflow = length > room;
        }
        pos_ += length;
        // Called after each piece until the colon has arrived; a binary header then turns store_
        // off, and target goes null so the rest of the data is read and dropped.
        if (decide && !headerDecided_) decideFromHeader();
        if (decide && !store_) target = nullptr;
        if (length < available) {
            const char end = buffer_[pos_++];
            // CR LF counts as one line end; the peek may load the next block to see the LF.
            if (end == '\r' && peek() == '\n') ++pos_;
            break;
        }
    }
    // Counted also for a last line that has no line end.
    ++physicalLines_;
    return true;
}

void VCardLines::decideFromHeader() {
    vcard::Property property;
    // No colon yet: left undecided, to be tried again when readPhysical has appended more.
    if (!vcard::splitProperty(line_, property)) return;
    headerDecided_ = true;
    // The value runs to the line's end, so its offset is the size difference: for
    // "PHOTO;ENCODING=b:AAAA" (21 bytes, value 4) valueStart_ is 17.
    valueStart_ = line_.size() - property.value.size();
    vcard::Params params;
    vcard::parseParams(property.params, params);
    quotedPrintable_ = params.quotedPrintable;
    if (vcard::isBinaryProperty(property.name) || params.binary) {
        // 2.1's BASE64 data may go on in unindented lines, so it is skipped up to the empty line;
        // other binary data goes on only through folded lines. Overflow is cleared because skipped
        // data may be longer than kMaxVCardLine.
        skip_ = params.base64Lines ? Skip::UntilEmptyLine : Skip::Value;
        line_.resize(valueStart_);
        store_ = false;
        overflow_ = false;
    }
}

bool VCardLines::takeUnindentedData() {
    if (peek() < 0) return false;
    pending_.clear();
    pendingOverflow_ = false;
    readPhysical(&pending_, pendingOverflow_, false);
    // A line that looks like base64 continues the data and is dropped; pending_ is cleared on the
    // next call.
    if (!pendingOverflow_ && isBase64Text(pending_)) return true;
    skip_ = Skip::Value;
    // The empty line that ends the data belongs to it; anything else is the next line.
    hasPending_ = !isBlankLine(pending_) || pendingOverflow_;
    return false;
}

void VCardLines::tooLong() const {
    if (lineNumber_ == 1)
        throw ContactFileError(path_.string() + " is not a vCard file: its first line is longer than any vCard's.");
    throw ContactFileError("Line " + std::to_string(lineNumber_) + " of " + path_.string() + " is longer than " +
                           std::to_string(kMaxVCardLine >> 20) + " MB, more than any contact's field can be.");
}

std::string_view VCardLines::takeLineInBlock() {
    // A line read ahead must go out first, through next()'s slower path.
    if (hasPending_ || (pos_ == end_ && !fill())) return {};
    const char* begin = buffer_.data() + pos_;
    const char* stop = buffer_.data() + end_;
    const char* lineEnd = textscan::firstLineEnd(begin, stop, zeroByte_);
    // Whether the next line goes on with this one can only be told from its first byte.
    const char* following = lineEnd + 1;
    // The byte after the line end must lie in this block to rule out folding.
    if (lineEnd == stop || following == stop) return {};
    if (*lineEnd == '\r' && *following == '\n' && ++following == stop) return {};
    if (*following == ' ' || *following == '\t') return {};

    const std::string_view line(begin, static_cast<std::size_t>(lineEnd - begin));
    takeApart(line);
    // Binary values must be skipped and soft breaks joined, so both go to the slower path, which
    // rereads from the same pos_.
    if (hasProperty_ && (vcard::isBinaryProperty(property_.name) || params_.binary ||
                         (params_.quotedPrintable && endsInSoftBreak(property_.value))))
        return {};
    pos_ = static_cast<std::size_t>(following - buffer_.data());
    lineNumber_ = ++physicalLines_;
    return line;
}

void VCardLines::takeApart(std::string_view line) {
    hasProperty_ = vcard::splitProperty(line, property_);
    if (hasProperty_) vcard::parseParams(property_.params, params_);
    else params_ = vcard::Params();
}

std::optional<std::string_view> VCardLines::next() {
    // An empty line is still a non-null view into buffer_; only a null view means the fast path
    // declined.
    if (const std::string_view line = takeLineInBlock(); line.data()) return line;
    line_.clear();
    store_ = true;
    overflow_ = false;
    headerDecided_ = false;
    quotedPrintable_ = false;
    skip_ = Skip::Nothing;
    valueStart_ = 0;
    if (hasPending_) {
        hasPending_ = false;
        line_.swap(pending_);
        overflow_ = pendingOverflow_;
        // The line read ahead was already counted when it was read.
        lineNumber_ = physicalLines_;
        store_ = !overflow_;
        decideFromHeader();
    } else {
        lineNumber_ = physicalLines_ + 1;
        if (!readPhysical(&line_, overflow_, true)) {
            hasProperty_ = false;
            return std::nullopt;
        }
    }
    // A binary header clears overflow, so only a kept line that is too long fails.
    if (overflow_ && skip_ == Skip::Nothing) tooLong();
    for (;;) {
        std::string* target = store_ ? &line_ : nullptr;
        // Not for skipped values, whose line_ ends at the colon.
        if (quotedPrintable_ && skip_ == Skip::Nothing && line_.size() > valueStart_) {
            // A '=' ending a quoted-printable line joins the next line to it (trailing blanks
            // after it are the writer's slip).
            std::size_t end = line_.size();
            while (end > valueStart_ && (line_[end - 1] == ' ' || line_[end - 1] == '\t')) --end;
            if (end > valueStart_ && line_[end - 1] == '=') {
                // The '=' and any blanks after it are dropped before the next physical line is
                // appended; looping again handles a chain of soft breaks.
                line_.resize(end - 1);
                if (!readPhysical(target, overflow_, true)) break;
                if (overflow_) tooLong();
                continue;
            }
        }
        const int c = peek();
        if (c == ' ' || c == '\t') {
            // Only the one leading blank or tab of a folded line is dropped: "NOTE:Hel" then " lo"
            // gives "NOTE:Hello".
            ++pos_;
            readPhysical(target, overflow_, true);
            if (overflow_ && skip_ == Skip::Nothing) tooLong();
            continue;
        }
        if (skip_ == Skip::UntilEmptyLine && takeUnindentedData()) continue;
        break;
    }
    takeApart(line_);
    // Checked on the whole joined line, since readPhysical does not report the zero bytes it
    // meets.
    zeroByte_ = line_.find('\0') != std::string::npos;
    return std::string_view(line_);
}

}  // namespace quiddex
