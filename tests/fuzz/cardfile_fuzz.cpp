// Feeds arbitrary bytes to the card-file reader and rewriters as a card file: nothing may
// crash, read out of bounds or loop, and every rewrite must leave a whole number of records.
//
// The first byte chooses how the rest becomes the file. Even: the rest is the file as it is,
// any length, any bytes. Odd: the next two bytes choose a number of records, the one after them
// a number of extra bytes, and what follows is repeated to fill that many records of the
// current layout (or of the older one when bit 1 is set) and the extra bytes. So a few bytes
// reach files around the first block boundary and around the most cards a file may hold.
// scripts/fuzz.sh also lets plain inputs grow past the first block.

#include "cardstore/CardFile.h"
#include "cardstore/CardSearch.h"
#include "cardstore/LegacyCardFile.h"
#include "cardstore/TextCodec.h"
#include "ScratchFolder.h"

#include <algorithm>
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

// A hash of the whole input: any change to it, anywhere, picks another value.
std::uint32_t hashOf(const uint8_t* data, size_t size) {
    std::uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

// How many records a repeating input fills: mostly up to 15, so that runs stay fast, and now and
// then a number either side of a block boundary or of the largest number of cards. A large file
// costs a run hundreds of times longer than a small one, and most changes the fuzzer makes to
// an input that asked for one would keep asking: so only one such input in 32 (a block boundary)
// or in 256 (the most cards) gets its large file, chosen by the input's hash, and the others get
// a few records.
std::size_t repeatedRecords(uint8_t kind, uint8_t detail, std::uint32_t hash) {
    switch (kind) {
        case 0xFF:
            if (hash % 256 == 0) return kMaxCards - 2 + detail % 4;  // 32765 to 32768
            break;
        case 0xFE:
            if (hash % 32 == 0) return 2 * 512 - 2 + detail % 4;  // the second block's end
            break;
        case 0xFD:
            if (hash % 32 == 0) return 512 - 2 + detail % 4;  // the first block's end
            break;
    }
    return detail % 16;
}

// The file the input stands for (see the top of the file), built in `bytes`. The large buffers
// of a run are kept for the next one: a fresh allocation of a full file's 22 MB each run would
// spend most of the run in page faults.
void fillFileBytes(std::string& bytes, const uint8_t* data, size_t size) {
    bytes.clear();
    if (size == 0) return;
    const uint8_t mode = data[0];
    if ((mode & 1) == 0 || size < 4) {
        bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
        return;
    }
    const std::size_t unit = (mode & 2) ? kLegacyRecordSize : kRecordSize;
    const std::size_t length = repeatedRecords(data[1], data[2], hashOf(data, size)) * unit + data[3] % unit;
    const std::string_view pattern = size > 4 ? std::string_view(reinterpret_cast<const char*>(data + 4), size - 4)
                                              : std::string_view(" ");
    bytes.reserve(length);
    bytes.append(pattern.substr(0, length));
    // Doubling what is already there fills tens of megabytes in a few copies.
    while (bytes.size() < length) bytes.append(bytes, 0, std::min(bytes.size(), length - bytes.size()));
}

void write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) std::abort();
}

// Whether the file holds exactly `expected`, read a chunk at a time into a buffer kept from run
// to run.
bool holds(const std::filesystem::path& file, std::string_view expected) {
    static std::string chunk(1 << 20, '\0');
    std::ifstream in(file, std::ios::binary);
    if (!in) return expected.empty() && !std::filesystem::exists(file);
    std::size_t offset = 0;
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (expected.substr(offset, got) != std::string_view(chunk.data(), got)) return false;
        offset += got;
    }
    return offset == expected.size();
}

// The strict check and the reader that takes either layout as it is: reading changes nothing,
// and an older-layout file reads exactly as its conversion then writes it.
void readWithoutConverting(const std::filesystem::path& file, const std::string& before) {
    try {
        const CardFileCheck strict = checkCardFile(file);
        check(strict.count >= 0 && strict.count <= kMaxCards);
        AnyLayoutReader reader(file, strict);
        static std::string seen;
        seen.clear();
        for (auto block = reader.next(); !block.empty(); block = reader.next())
            seen.append(block.bytes());
        const std::size_t recordSize = shapeOf(strict.recordLayout()).size;
        check(seen.size() == static_cast<size_t>(strict.count) * recordSize);
        if (strict.count > 0) {
            const StoredCard last = readAnyLayoutRecord(file, strict, strict.count);
            check(seen.compare(seen.size() - recordSize, recordSize, last.bytes()) == 0);
        }
        check(holds(file, before));
        if (strict.isLegacy()) {
            convertLegacyFile(file);
            check(holds(file, seen));
        }
    } catch (const CardFileError&) {
        check(holds(file, before));
    }
}

// Record numbers worth reading one at a time: the first, both sides of the first block
// boundary, and the last; reading all of tens of thousands would only slow each run down.
std::vector<int> probedRecords(int count) {
    std::vector<int> numbers{1, 2, 511, 512, 513, 514, count - 1, count};
    std::erase_if(numbers, [count](int n) { return n < 1 || n > count; });
    return numbers;
}

void readAndRewrite(const std::filesystem::path& file) {
    try {
        if (isLegacyFile(file)) {
            convertLegacyFile(file);
            check(std::filesystem::file_size(file) % kRecordSize == 0);
        }
        const int count = CountCards(file);
        check(count >= 0 && count <= kMaxCards);
        TitleList titles = listTitles(file);
        check(titles.size() == static_cast<size_t>(count));
        for (int n : probedRecords(count)) {
            const StoredCard record = readRecord(file, n);
            check(record.title() == titles[static_cast<size_t>(n - 1)]);
            DecodeText(record.contents());
        }
        // A search decodes every card: a few blocks show all it does.
        if (count <= 3 * 512) searchCards(file, SearchField::Contents, "a", false);

        try {
            const int placed = insertRecord(file, CardRecord::make("M", EncodeText("fuzz")));
            check(count < kMaxCards);
            check(placed >= 1 && placed <= count + 1);
            check(CountCards(file) == count + 1);
            removeRecord(file, placed);
            check(CountCards(file) == count);
        } catch (const CardFileFullError&) {
            check(count == kMaxCards && CountCards(file) == count);
        }
    } catch (const CardFileError&) {
        // A refusal with a message is an answer.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = fuzz::ScratchFolder::path() / "cards.quidx";
    static std::string bytes;
    fillFileBytes(bytes, data, size);
    write(file, bytes);
    readWithoutConverting(file, bytes);
    readAndRewrite(file);
    std::error_code ignored;
    std::filesystem::remove(legacyBackupPath(file), ignored);
    std::filesystem::remove(file, ignored);
    return 0;
}
