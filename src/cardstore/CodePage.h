#pragma once
// The single-byte code pages a classic card file may be written in: Windows-1252 on Western
// desktops, and the code page the user's language would have had (Windows-1250 for Central
// European languages, 1251 Cyrillic, and so on). Files hold these bytes; the program works with
// Unicode text and converts here. Each page is a table of 256 characters, built once from ICU's
// converters; a byte the code page leaves undefined maps to the control character of the same
// value, so every byte survives a round trip in every code page.

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quiddex {

// How many code pages supported() lists.
inline constexpr std::size_t kCodePageCount = 10;

class CodePage {
public:
    // The code page of that number (874, 1250 ... 1258); throws std::invalid_argument for any
    // other. Each is built on first use and kept for the life of the program.
    static const CodePage& get(int number);
    static bool isSupported(int number);
    // Every supported number, ascending.
    static const std::vector<int>& supported();

    int number() const { return number_; }
    // Where this code page stands in supported(), from 0.
    std::size_t index() const { return index_; }
    // For choosers and messages: "Windows-1251 (Cyrillic)".
    const std::string& displayName() const { return displayName_; }

    char32_t toUnicode(unsigned char byte) const { return toUnicode_[byte]; }
    // The byte of one character, or nothing when the code page cannot hold it.
    std::optional<unsigned char> byteOf(char32_t codePoint) const;
    // The byte of the character's simple upper case when the code page holds it; else the byte.
    unsigned char toUpper(unsigned char byte) const { return upper_[byte]; }
    // Below the blank, DEL, C1 controls (the undefined bytes included).
    bool isControl(unsigned char byte) const;

    std::string toUtf8(std::string_view bytes) const;
    // The bytes of a UTF-8 text. A character the code page cannot hold (or a malformed
    // sequence) becomes '?'; when `lost` is given, every such character is appended to it once,
    // in the order of first appearance (a malformed sequence as U+FFFD).
    std::string fromUtf8(std::string_view utf8, std::u32string* lost = nullptr) const;

private:
    explicit CodePage(int number);
    int number_;
    std::size_t index_;
    std::string displayName_;
    char32_t toUnicode_[256];
    unsigned char upper_[256];
    // Bytes the code page leaves undefined; they stand for themselves and count as controls.
    bool undefined_[256];
    // byteOf past ASCII: the characters of bytes 0x80..0xFF in ascending order, and their bytes.
    char32_t highChars_[128];
    unsigned char highBytes_[128];
};

// A table worked out from a code page (Table has a constructor taking it), made on first use
// and kept for the life of the program: one of each kind per code page, so a pass over
// thousands of cards looks each byte up instead of working it out again.
template <typename Table>
const Table& tableOf(const CodePage& page) {
    static std::array<std::once_flag, kCodePageCount> built;
    static std::array<std::unique_ptr<const Table>, kCodePageCount> tables;
    const std::size_t i = page.index();
    std::call_once(built[i], [&] { tables[i] = std::make_unique<const Table>(page); });
    return *tables[i];
}

// The code page the system would have chosen for a locale name as POSIX writes it
// ("pl_PL.UTF-8", "sr_RS@latin", "C"): by language, 1252 for any language without a
// single-byte code page of its own.
int codePageForLocale(std::string_view localeName);

// The locale that decides the user's text: LC_ALL, else LC_CTYPE, else LANG (the first set and
// non-empty one); "C" when none is.
std::string userCtypeLocale();

// The code page of the user's locale.
int userCodePage();

}  // namespace quiddex
