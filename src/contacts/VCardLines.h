#pragma once
// The logical lines of a vCard file, read a block at a time so that memory stays small
// whatever the file's size: folded lines joined again (a line end followed by a blank or tab),
// quoted-printable soft line breaks joined, and the data of pictures, sounds and keys skipped
// without being kept. A line end may be CR LF, LF or a lone CR.

#include "contacts/VCardProperty.h"
#include "platform/FileAccess.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quiddex {

// The longest logical line kept; skipped binary data may be longer.
inline constexpr std::size_t kMaxVCardLine = 1 << 20;

class VCardLines {
public:
    // Throws ContactFileError when the file cannot be opened or is no regular file.
    explicit VCardLines(const std::filesystem::path& file);

    // The next logical line without its line end, or nothing at the end of the file. A skipped
    // property keeps only its name and parameters, up to and with the colon. The view lives
    // until the next call. Throws ContactFileError for a line longer than kMaxVCardLine.
    std::optional<std::string_view> next();
    // The physical line the last logical line began on, from 1.
    std::uint64_t lineNumber() const { return lineNumber_; }
    // The last logical line taken apart, or null when it has no colon outside quotes; and what
    // its parameters say. Both live until the next call.
    const vcard::Property* property() const { return hasProperty_ ? &property_ : nullptr; }
    const vcard::Params& params() const { return params_; }
    // Whether the last logical line holds a zero byte, as no text does.
    bool holdsZeroByte() const { return zeroByte_; }

    const std::filesystem::path& path() const { return path_; }
    std::uint64_t bytesRead() const { return bytesRead_; }
    std::uint64_t bytesTotal() const { return bytesTotal_; }

private:
    enum class Skip { Nothing, Value, UntilEmptyLine };

    // Most lines lie whole in the block read, unfolded and with nothing to skip: those are
    // taken where they are, without a copy. A null view, with nothing taken, for any other line.
    std::string_view takeLineInBlock();
    // Takes the line apart into property_ and params_.
    void takeApart(std::string_view line);
    bool fill();
    int peek();
    // Reads the rest of the physical line and its line end, appending it to target when given
    // (up to kMaxVCardLine, setting overflow past it). False when the file had ended.
    // `decide`: the line belongs to line_, whose header decides how the rest is read.
    bool readPhysical(std::string* target, bool& overflow, bool decide);
    // Once line_ holds its colon: whether the value is quoted-printable or data to skip.
    void decideFromHeader();
    // Reads the next physical line: true when it is more of 2.1's unindented base64 data; else
    // it is kept for next() unless it is the empty line that ends the data.
    bool takeUnindentedData();
    [[noreturn]] void tooLong() const;

    std::filesystem::path path_;
    File file_;
    std::string buffer_;
    std::size_t pos_ = 0, end_ = 0;
    std::uint64_t bytesRead_ = 0, bytesTotal_ = 0;
    std::uint64_t physicalLines_ = 0, lineNumber_ = 0;
    bool atStart_ = true;

    std::string line_;
    std::size_t valueStart_ = 0;
    bool store_ = true, overflow_ = false, headerDecided_ = false, quotedPrintable_ = false;
    Skip skip_ = Skip::Nothing;
    // A physical line read ahead to see whether it still belongs to unindented base64 data.
    std::string pending_;
    bool hasPending_ = false, pendingOverflow_ = false;
    vcard::Property property_;
    bool hasProperty_ = false, zeroByte_ = false;
    vcard::Params params_;
};

}  // namespace quiddex
