// Feeds arbitrary bytes to the card-file reader and rewriters as a card file: nothing may
// crash, read out of bounds or loop, and every rewrite must leave a whole number of records.

#include "cardstore/CardFile.h"
#include "cardstore/CardSearch.h"
#include "cardstore/LegacyCardFile.h"
#include "cardstore/TextCodec.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

using namespace quiddex;

std::filesystem::path scratchFile() {
    static const std::filesystem::path path = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "quiddex-fuzz-XXXXXX").string();
        if (!mkdtemp(folder.data())) std::abort();
        return std::filesystem::path(folder) / "cards.quidx";
    }();
    return path;
}

void write(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void check(bool condition) {
    if (!condition) std::abort();
}

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The strict check and the reader that takes either layout as it is: reading changes nothing,
// and an older-layout file reads exactly as its conversion then writes it.
void readWithoutConverting(const std::filesystem::path& file) {
    const std::string before = bytesOf(file);
    try {
        const CardFileCheck strict = checkCardFile(file);
        AnyLayoutReader reader(file, strict);
        std::string seen;
        for (auto block = reader.next(); !block.empty(); block = reader.next())
            seen.append(reinterpret_cast<const char*>(block.data()), block.size_bytes());
        check(seen.size() == static_cast<size_t>(strict.count) * kRecordSize);
        check(bytesOf(file) == before);
        if (strict.isLegacy()) {
            convertLegacyFile(file);
            check(bytesOf(file) == seen);
        }
    } catch (const CardFileError&) {
        check(bytesOf(file) == before);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * kRecordSize) return 0;  // a few dozen records show every shape
    const std::filesystem::path file = scratchFile();
    write(file, data, size);
    readWithoutConverting(file);
    try {
        if (isLegacyFile(file)) {
            convertLegacyFile(file);
            check(std::filesystem::file_size(file) % kRecordSize == 0);
        }
        const int count = CountCards(file);
        TitleList titles = listTitles(file);
        check(titles.size() == static_cast<size_t>(count));
        for (int n = 1; n <= count; ++n) DecodeText(readRecord(file, n).contents());
        searchCards(file, SearchField::Contents, "a", false);

        const int placed = insertRecord(file, CardRecord::make("M", EncodeText("fuzz")));
        check(placed >= 1 && placed <= count + 1);
        check(CountCards(file) == count + 1);
        removeRecord(file, placed);
        check(CountCards(file) == count);
    } catch (const CardFileError&) {
        // A refusal with a message is an answer.
    }
    std::filesystem::remove(legacyBackupPath(file));
    return 0;
}
