// Feeds arbitrary bytes to the CSV contacts reader: nothing may crash, read out of bounds or
// loop; every card it gives is UTF-8; the mapping's words exist for every column; and progress
// never passes the file's size.
//
// The first byte chooses how the rest becomes the file. Bit 0 clear: the rest is the file, as
// it is, or (bit 1 set, for one input in eight by its hash) repeated past the reader's first
// 64 KiB block, so that fields and rows cross a block's end. Bit 0 set: the rest, cut at its
// first zero byte, is a card's title and text, written as Quiddex's own export writes them
// and read back, which must give them back byte for byte.

#include "cardstore/UnicodeText.h"
#include "contacts/CsvContacts.h"
#include "ScratchFolder.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace {

using namespace quiddex;

void check(bool condition) {
    if (!condition) std::abort();
}

std::uint32_t hashOf(const uint8_t* data, size_t size) {
    std::uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

void write(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) std::abort();
}

void readAll(const std::filesystem::path& file) {
    try {
        CsvContactReader reader(file);
        check(reader.mapping().columns.size() == reader.header().size());
        for (std::size_t i = 0; i <= reader.header().size(); ++i) check(!columnUseWords(reader.mapping(), i).empty());
        while (const auto card = reader.next()) {
            check(unicode::isWellFormed(card->title) && unicode::isWellFormed(card->text));
            check(!card->title.empty() || !card->text.empty());
            check(reader.bytesRead() <= reader.bytesTotal());
        }
        check(reader.bytesRead() == reader.bytesTotal());
    } catch (const ContactFileError& error) {
        check(std::string_view(error.what()).find(file.string()) != std::string_view::npos);
    }
}

void roundTrip(const std::filesystem::path& file, std::string_view card) {
    const std::size_t cut = card.find('\0');
    const std::string_view title = card.substr(0, cut);
    const std::string_view text = cut == std::string_view::npos ? std::string_view() : card.substr(cut + 1);
    // A card holds UTF-8 without zero bytes; one with neither title nor text is no row.
    if (!unicode::isWellFormed(card) || text.find('\0') != std::string_view::npos || (title.empty() && text.empty()))
        return;
    write(file, csvHeaderLine() + csvRowOf(title, text));
    CsvContactReader reader(file);
    const auto read = reader.next();
    check(read && read->title == title && read->text == text);
    check(!reader.next());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::filesystem::path file = fuzz::ScratchFolder::path() / "contacts.csv";
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) {
        roundTrip(file, rest);
    } else if ((data[0] & 2) && !rest.empty() && hashOf(data, size) % 8 == 0) {
        static std::string bytes;
        bytes.clear();
        while (bytes.size() < 70 * 1024) bytes += rest;
        write(file, bytes);
        readAll(file);
    } else {
        write(file, rest);
        readAll(file);
    }
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return 0;
}
