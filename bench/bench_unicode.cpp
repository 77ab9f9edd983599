// Unicode card files against classic ones and raw I/O, measured in the same run: listing the
// titles, inserting and removing a card in the middle, converting a classic file, searching
// the contents with full case folding; and, for the record of why Unicode records hold UTF-8,
// what reading a field costs in UTF-8, UTF-16 and UTF-32.
//
// The cards are an address book in six scripts (MixedScriptCards). Its classic twin holds the
// same cards as the program writes them into a Windows-1252 file: the characters the code page
// holds, '?' for the others. Same count, same number of characters a field, same line breaks
// and file order by the same rule, so the listing compares the two layouts of one file and the
// conversion has accented Latin to carry over and a title order to change (é sorts with e in
// the collation, after z in the code page).

#include "BenchKit.h"
#include "EncodingChoice.h"
#include "MixedScriptCards.h"

#include "cardstore/CardFile.h"
#include "cardstore/CardSearch.h"
#include "cardstore/CardText.h"
#include "cardstore/UnicodeText.h"
#include "cardstore/WideText.h"

#include <cstdio>
#include <cstdlib>

using namespace quiddex;
using namespace quiddex::bench;

namespace {

constexpr int kClassicCodePage = 1252;
// A listing takes milliseconds, so its medians can afford more runs and stand firmer against
// other work on the machine.
constexpr int kListingRuns = 31;
// No card holds it; the Greek makes the needle itself need the full folding too.
constexpr std::string_view kNeedle = "no card holds Ωμέγα";

struct Files {
    ScratchFolder folder;
    fs::path unicodeFull = folder / "unicode-full.pristine";  // kFullCount cards
    fs::path unicodeRoom = folder / "unicode-room.pristine";  // kRoomCount cards: one more still fits
    fs::path classicFull = folder / "classic-full.pristine";  // the same kFullCount cards, classic
    fs::path work = folder / "work.cards";                    // what the rewrites change
    fs::path copyTarget = folder / "copy-target.cards";
    std::vector<TypedCard> cards = mixedScriptCards(kFullCount);
    // The title of the middle card of the file with room, as stored.
    std::string roomMiddleTitle;

    Files() {
        writeCardsInTitleOrder(unicodeFull, RecordLayout::Unicode, cards);
        writeCardsInTitleOrder(classicFull, RecordLayout::Classic, cards);
        const std::vector<TypedCard> fewer(cards.begin(), cards.begin() + kRoomCount);
        const std::vector<std::string> titles = writeCardsInTitleOrder(unicodeRoom, RecordLayout::Unicode, fewer);
        roomMiddleTitle = wide::toUtf8(wide::trimBlanks(titles[(kRoomCount + 1) / 2 - 1]));
        restoreFile(unicodeFull, copyTarget);
    }

    // Sorts right after the middle card of the file with room: its title and more.
    StoredCard middleCard() const {
        return cardFor(RecordLayout::Unicode, roomMiddleTitle + " — и ещё", "Добавлено тестом 🧪\r\nΝέα κάρτα");
    }
};

std::string ratioText(double ratio) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", ratio);
    return text;
}

}  // namespace

int main() {
    try {
        setClassicCodePage(kClassicCodePage);
        Files f;
        const double unicodeBytes = double(fs::file_size(f.unicodeFull));
        const double classicBytes = double(fs::file_size(f.classicFull));
        const std::string collation = unicode::userCollationLocale();
        std::printf("Unicode card file benchmark: %d cards in six scripts, %.0f bytes (classic twin in "
                    "Windows-%d, %.0f bytes); title order of locale \"%s\"; %d timed runs per figure (listings %d), median\n",
                    kFullCount, unicodeBytes, kClassicCodePage, classicBytes, collation.c_str(), kRuns,
                    kListingRuns);

        // The insert lands where it should, the remove takes one card away, and the conversion
        // gives a Unicode file of every card.
        const int middle = (kFullCount + 1) / 2;
        const StoredCard middleCard = f.middleCard();
        restoreFile(f.unicodeRoom, f.work);
        const int placed = insertRecord(f.work, middleCard);
        restoreFile(f.unicodeFull, f.work);
        removeRecord(f.work, middle);
        const int afterRemove = CountCards(f.work);
        restoreFile(f.classicFull, f.work);
        convertToUnicode(f.work);
        if (placed != (kRoomCount + 1) / 2 + 1 || afterRemove != kFullCount - 1 ||
            layoutOf(f.work) != RecordLayout::Unicode || CountCards(f.work) != kFullCount) {
            std::fprintf(stderr, "insert placed the card at %d; remove left %d cards; the conversion left %d\n",
                         placed, afterRemove, CountCards(f.work));
            return 0;
        }
        if (findNextCard(f.unicodeFull, SearchField::Contents, kNeedle, false, 1) != 0) {
            std::fprintf(stderr, "the search found a card it should not have\n");
            return 0;
        }

        Pair listing = compareMedians([&] { listTitles(f.classicFull); }, [&] { listTitles(f.unicodeFull); }, {},
                                      Heap::Fresh, kListingRuns);

        Pair insert = compareMedians([&] { rawCopy(f.work, f.copyTarget); },
                                     [&] { insertRecord(f.work, middleCard); },
                                     [&] { restoreFile(f.unicodeRoom, f.work); });

        Pair remove = compareMedians([&] { rawCopy(f.work, f.copyTarget); },
                                     [&] { removeRecord(f.work, middle); },
                                     [&] { restoreFile(f.unicodeFull, f.work); });

        // The conversion writes the ".bak" copy and a file four times the size: the raw copy is
        // of the classic file, as the user sees it (one file in, one file out).
        Pair converting = compareMedians([&] { rawCopy(f.work, f.copyTarget); }, [&] { convertToUnicode(f.work); },
                                         [&] { restoreFile(f.classicFull, f.work); });

        // What any conversion must write, for scale: the ".bak" copy and the Unicode file, each
        // as durable as a raw copy can make it.
        Pair convertingFloor = compareMedians(
            [&] {
                rawCopy(f.work, f.copyTarget);
                rawCopy(f.unicodeFull, f.copyTarget);
            },
            [&] { convertToUnicode(f.work); }, [&] { restoreFile(f.classicFull, f.work); });

        Pair searching = compareMedians([&] { rawReadDecodingUnicode(f.unicodeFull); }, [&] {
            findNextCard(f.unicodeFull, SearchField::Contents, kNeedle, false, 1);
        });

        const std::vector<EncodingCost> encodings = measureEncodings(f.cards);

        keepFreedMemory();
        Pair listingReused = compareMedians([&] { listTitles(f.classicFull); }, [&] { listTitles(f.unicodeFull); },
                                            {}, Heap::Reused, kListingRuns);
        // For scale: the Unicode file is four times the bytes of its twin.
        Pair listingRaw =
            compareMedians([&] { rawRead(f.unicodeFull); }, [&] { listTitles(f.unicodeFull); }, {}, Heap::Reused,
                           kListingRuns);

        auto timeLine = [](const std::string& what, double seconds) {
            std::printf("  %-58s %10s\n", what.c_str(), millis(seconds).c_str());
        };
        std::printf("\nMedian times (fresh memory for every run unless said)\n");
        timeLine("listTitles, classic twin", listing.baseline);
        timeLine("listTitles, Unicode", listing.operation);
        timeLine("listTitles, classic twin, allocator keeping its pages", listingReused.baseline);
        timeLine("listTitles, Unicode, allocator keeping its pages", listingReused.operation);
        timeLine("raw read, Unicode, 1 MiB buffer", listingRaw.baseline);
        timeLine("raw durable copy, Unicode, " + std::to_string(kRoomCount) + " cards", insert.baseline);
        timeLine("insertRecord, middle title", insert.operation);
        timeLine("raw durable copy, Unicode, " + std::to_string(kFullCount) + " cards", remove.baseline);
        timeLine("removeRecord, middle card", remove.operation);
        timeLine("raw durable copy, classic twin", converting.baseline);
        timeLine("convertToUnicode, classic twin", converting.operation);
        timeLine("raw durable copies, classic twin then Unicode file", convertingFloor.baseline);
        timeLine("convertToUnicode, classic twin (measured beside them)", convertingFloor.operation);
        timeLine("raw read decoding every used contents part, Unicode", searching.baseline);
        timeLine("findNextCard, contents, folded, no match", searching.operation);

        std::printf("\nReading %d titles held in each encoding (in memory; every field 256 bytes),\n"
                    "and folding and searching every text\n", kFullCount);
        std::printf("  %-8s %14s %12s %12s %14s\n", "encoding", "used bytes", "to UTF-8", "to UTF-16", "fold + search");
        for (const EncodingCost& e : encodings)
            std::printf("  %-8s %14s %12s %12s %14s\n", e.encoding.c_str(), mebibytes(e.usedBytes).c_str(),
                        millis(e.toUtf8).c_str(), millis(e.toUtf16).c_str(), millis(e.foldedSearch).c_str());

        Report report("Unicode card file goals (ratios measured in this run)");
        // As in bench_cardstore, the goal's figure is the listing with the allocator keeping its
        // pages; the first listing on fresh memory is shown beside it.
        report.ratio("U1 listTitles Unicode / classic twin", listingReused.ratio(), 2.0);
        report.note("   first listing on fresh memory", ratioText(listing.ratio()));
        report.note("   listTitles Unicode / raw read of the Unicode file", ratioText(listingRaw.ratio()));
        report.note("   raw read of the Unicode file / listTitles classic twin",
                    ratioText(listingRaw.baseline / listingReused.baseline));
        report.ratio("U2a insertRecord middle / raw durable copy (Unicode)", insert.ratio(), 2.0);
        report.ratio("U2b removeRecord middle / raw durable copy (Unicode)", remove.ratio(), 2.0);
        report.ratio("U3 convertToUnicode / raw durable copy (classic)", converting.ratio(), 3.0);
        report.note("   convertToUnicode / raw durable copies of classic and Unicode",
                    ratioText(convertingFloor.ratio()));
        report.ratio("U4 contents search, folded, no match / raw read decoding", searching.ratio(), 3.0);
        const EncodingCost& u8 = encodings[0];
        for (const EncodingCost& e : encodings) {
            if (&e == &u8) continue;
            report.note("   titles to UTF-8, " + e.encoding + " / UTF-8", ratioText(e.toUtf8 / u8.toUtf8));
            report.note("   titles to UTF-16, " + e.encoding + " / UTF-8", ratioText(e.toUtf16 / u8.toUtf16));
            report.note("   fold + search, " + e.encoding + " / UTF-8", ratioText(e.foldedSearch / u8.foldedSearch));
        }
        report.print();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    }
    return 0;
}
