#pragma once
// Reads the cards of a Windows 3.1 Cardfile file: titles from its index, texts from where each
// index entry says the card's data lies. Pictures and embedded objects are skipped; only the
// title and the text of a card are kept. The file is read a window at a time through the
// file-access unit, so memory stays small whatever the file's size.

#include "platform/FileAccess.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace quiddex {

namespace fs = std::filesystem;

// The file is not laid out as a Cardfile file (a data position outside the file, a length
// running past its end, an object that cannot be taken apart).
class CardfileFormatError : public FileError {
public:
    using FileError::FileError;
};

// The two layouts: "MGC" (cards with an optional picture) and "RRG" (cards with an optional
// embedded object, and a 4-byte object number before the count).
enum class CardfileLayout { Mgc, Rrg };

// True when the file's first three bytes, blanks removed from both ends, read "MGC" or "RRG".
// A file that cannot be read, or is not a regular file, is no Cardfile file.
bool CheckCardfileSignature(const fs::path& path);

// Opens a Cardfile file for reading. Only a regular file is taken: a pipe or a device would
// make the import wait for bytes that may never come, so it is refused at once (FileError).
File openCardfileSource(const fs::path& path);

// What a card held besides its title and text; the reader skips it.
enum class CardExtra { None, Picture, Object };

// Where the bytes come from: a file read a window at a time, or bytes in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Copies size bytes at offset into data; false, with nothing promised, when they are not
    // all inside the source.
    virtual bool readAt(void* data, std::size_t size, std::uint64_t offset) = 0;
};

class CardfileReader {
public:
    // Opens a file; throws FileError when it cannot be read, CardfileFormatError when its
    // signature is neither layout's.
    explicit CardfileReader(const fs::path& file);
    // Reads bytes held in memory (the fuzzer and tests).
    static CardfileReader fromBytes(std::string bytes);

    CardfileReader(CardfileReader&&) noexcept;
    CardfileReader& operator=(CardfileReader&&) noexcept;
    ~CardfileReader();

    CardfileLayout layout() const { return layout_; }
    // The card count stored in the header (16 bits, unsigned).
    int storedCount() const { return storedCount_; }

    // Title of card i (1-based, any i up to 65535): the bytes of its index entry's title field
    // up to the first zero byte. Throws CardfileFormatError when the entry is not inside the file.
    std::string title(int i);
    // Where the title field of card i begins; the zero byte ending a title of length L lies
    // L bytes further on.
    std::uint64_t titleOffset(int i) const;
    // Text of card i, as stored (code-page bytes, CR LF line breaks kept, not cut); `extra`,
    // when given, learns what the card held besides it. Throws CardfileFormatError when the
    // card's data does not lie whole inside the file.
    std::string text(int i, CardExtra* extra = nullptr);

private:
    CardfileReader(std::unique_ptr<ByteSource> source, const fs::path& name);
    std::uint64_t entryOffset(int i) const;
    void require(void* data, std::size_t size, std::uint64_t offset, std::string_view what);
    std::uint16_t word(std::uint64_t& at, std::string_view what);
    std::uint32_t dword(std::uint64_t& at, std::string_view what);
    void skip(std::uint64_t& at, std::uint64_t count, std::string_view what);
    void skipObject(std::uint64_t& at);
    void skipPresentation(std::uint64_t& at, bool optional);
    std::string countedName(std::uint64_t& at);
    [[noreturn]] void malformed(std::string_view what) const;

    std::unique_ptr<ByteSource> source_;
    fs::path name_;
    CardfileLayout layout_ = CardfileLayout::Mgc;
    int storedCount_ = 0;
    int card_ = 0;  // the card being read, for messages
};

}  // namespace quiddex
