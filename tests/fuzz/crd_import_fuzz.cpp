// Feeds arbitrary bytes to the Cardfile reader in both layouts: nothing may crash, read outside
// the bytes or loop; every card either reads or fails as a malformed file.

#include "cardstore/CardRecord.h"
#include "import/CardfileReader.h"
#include "import/ImportRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace quiddex;

void check(bool condition) {
    if (!condition) std::abort();
}

void readEveryCard(std::string bytes) {
    CardfileReader reader = CardfileReader::fromBytes(std::move(bytes));
    // Counts beyond the file are what a user may type: two past the stored count are tried. The
    // first cards are enough to reach every path; more only slow each run down.
    const int count = std::min(reader.storedCount() + 2, 64);
    bool indexEnds = false;
    for (int i = 1; i <= count && !indexEnds; ++i) {
        try {
            const std::string title = reader.title(i);
            check(title.size() <= 41 && title.find('\0') == std::string::npos);
            check(reader.titleOffset(i) + title.size() >= reader.titleOffset(i));
        } catch (const CardfileFormatError&) {
            // The index entry is cut short, and every later entry lies further on: after this
            // card's text is tried, the rest would only fail the same way, each failure costing
            // far more than a card read under the sanitizers.
            indexEnds = true;
        }
        try {
            const std::string text = reader.text(i);
            check(text.size() <= 0xFFFF);
            check(importedContents(text).size() == kContentsWidth);
        } catch (const CardfileFormatError&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        readEveryCard(bytes);
    } catch (const CardfileFormatError&) {
        // not a Cardfile file
    }
    // The same bytes under the other layout's signature, so both are always exercised.
    if (bytes.size() >= 3) {
        bytes.replace(0, 3, bytes.compare(0, 3, "MGC") == 0 ? "RRG" : "MGC");
        try {
            readEveryCard(bytes);
        } catch (const CardfileFormatError&) {
            std::abort();  // the signature was just made right
        }
    }
    return 0;
}
