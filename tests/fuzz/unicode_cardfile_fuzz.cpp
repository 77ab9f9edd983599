// Feeds Unicode card files (and the classic and older-layout files converted into them) to the
// readers, the terminal's escaping and the rewriters: nothing may crash or read out of bounds;
// reading changes nothing; a change that fails leaves the file byte for byte, and one that
// succeeds leaves whole records of the file's layout; a conversion keeps every card's text.
//
// The first byte chooses how the rest becomes the file. Its two low bits: 0, the rest is the
// file as it is; 1, 2 and 3, records of the Unicode, classic and older layout, the next byte
// giving their number (up to 15) and the two after it how many bytes to cut off the end (so a
// last record, or record 1 itself, may end in the middle of a character or of a unit). What
// follows is shared out among the records, each taking a title and a text from its share as
// raw bytes: in a Unicode record UTF-16 units of any value, lone and reversed surrogates and
// all, the rest of its fields blank units. Its next four bits choose the code page of classic
// files.

#include "cardstore/CardFile.h"
#include "cardstore/CardSearch.h"
#include "cardstore/CardText.h"
#include "cardstore/CodePage.h"
#include "cardstore/LegacyCardFile.h"
#include "cardstore/TextCodec.h"
#include "cardstore/UnicodeText.h"
#include "cli/TerminalText.h"
#include "export/TextExport.h"
#include "ScratchFolder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using namespace quiddex;
namespace fs = std::filesystem;

void check(bool condition) {
    if (!condition) std::abort();
}

// Read whole at once: checked before and after every step, a byte at a time would cost the run
// most of its time.
std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    std::string bytes(in ? static_cast<std::size_t>(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void write(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) std::abort();
}

// The file the input stands for (see the top of the file).
std::string fileBytes(uint8_t kind, const uint8_t* data, size_t size) {
    if (kind == 0 || size < 3) return {reinterpret_cast<const char*>(data), size};
    const std::size_t records = data[0] % 16;
    const std::size_t cut = static_cast<std::size_t>(data[1]) << 8 | data[2];
    const std::string_view payload(reinterpret_cast<const char*>(data + 3), size - 3);
    const RecordLayout layout = kind == 1 ? RecordLayout::Unicode : RecordLayout::Classic;
    const RecordShape& shape = shapeOf(layout);
    const std::size_t recordSize = kind == 3 ? kLegacyRecordSize : shape.size;
    const std::size_t titleWidth = kind == 3 ? kLegacyTitleWidth : shape.titleWidth;
    std::string bytes;
    for (std::size_t i = 0; i < records; ++i) {
        const std::size_t share = payload.size() / records;
        const std::string_view mine = payload.substr(i * share, share);
        std::string record(recordSize, ' ');
        if (kind == 1) {
            for (std::size_t at = 1; at < shape.titleWidth + shape.contentsWidth; at += 2) record[at] = '\0';
        }
        const std::string_view title = mine.substr(0, std::min(titleWidth, mine.size() / 3));
        const std::string_view text = mine.substr(title.size(), recordSize - titleWidth);
        record.replace(0, title.size(), title);
        record.replace(titleWidth, text.size(), text);
        if (kind != 3) record.replace(shape.tagOffset, kTagWidth, shape.tag);
        bytes += record;
    }
    bytes.resize(bytes.size() - std::min(bytes.size(), cut % recordSize));
    return bytes;
}

// Terminal text holds no control character raw, and is well-formed UTF-8 whatever the card.
void checkTerminalText(std::string_view shown, bool lineBreaks) {
    check(unicode::isWellFormed(shown));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto byte = static_cast<unsigned char>(shown[i]);
        check((byte >= 0x20 && byte != 0x7F) || (lineBreaks && byte == '\n'));
        if (byte == 0xC2 && i + 1 < shown.size()) {
            const auto next = static_cast<unsigned char>(shown[i + 1]);
            check(next < 0x80 || next > 0x9F);  // no C1 control
        }
    }
}

using Texts = std::vector<std::pair<std::string, std::string>>;

// Reading never changes the file: the strict check, every record through the reader that
// takes any layout, the text of each as the program shows, exports and escapes it, a search.
// Returns the cards' texts (none when the file is not a card file).
std::optional<Texts> readEverything(const fs::path& file, const std::string& before, std::string_view needle) {
    std::optional<Texts> texts;
    try {
        const CardFileCheck strict = checkCardFile(file);
        check(strict.count >= 0 && strict.count <= kMaxCards);
        AnyLayoutReader reader(file, strict);
        check(reader.layout() == strict.recordLayout());
        texts.emplace();
        std::string last;
        for (auto block = reader.next(); !block.empty(); block = reader.next()) {
            for (RecordView r : block) {
                check(r.layout() == strict.recordLayout());
                texts->emplace_back(titleText(r), contentsText(r));
                check(unicode::isWellFormed(texts->back().first) && unicode::isWellFormed(texts->back().second));
                std::string shown;
                appendTerminalText(shown, bareField(r.title(), r.layout()), r.layout());
                checkTerminalText(shown, false);
                shown.clear();
                appendTerminalContents(shown, bareField(decodedContents(r), r.layout()), r.layout());
                checkTerminalText(shown, true);
                check(unicode::isWellFormed(ExportText(r.layout(), ExportEncoding::Utf8).record(r)));
                ExportText(r.layout(), ExportEncoding::CodePage).record(r);
                last.assign(r.bytes());
            }
        }
        check(texts->size() == static_cast<std::size_t>(strict.count));
        if (strict.count > 0) check(readAnyLayoutRecord(file, strict, strict.count).bytes() == last);
        // The input's needle either way; a needle whose folding grows ("İ" folds to two
        // characters) without Match Case. Every search decodes every card, so no more.
        for (SearchField field : {SearchField::Titles, SearchField::Contents}) {
            for (auto [sought, matchCase] : {std::pair{needle, false}, {needle, true}, {std::string_view("İß"), false}}) {
                AnyLayoutReader again(file, strict);
                const std::vector<int> found = searchCards(again, field, sought, matchCase);
                check(std::is_sorted(found.begin(), found.end()));
                check(found.empty() || (found.front() >= 1 && found.back() <= strict.count));
            }
        }
        if (!strict.isLegacy()) {
            check(CountCards(file) == strict.count);
            check(listTitles(file).size() == static_cast<std::size_t>(strict.count));
        }
    } catch (const CardFileError&) {
        texts.reset();
    }
    check(bytesOf(file) == before);
    return texts;
}

// Whole records of the layout; a Unicode file's record 1 ends in its tag, every record of it
// when the change rewrote the file in full (a removal).
void checkWholeRecords(const fs::path& file, RecordLayout layout, bool everyRecordTagged) {
    const std::string bytes = bytesOf(file);
    const RecordShape& shape = shapeOf(layout);
    check(bytes.size() % shape.size == 0);
    check(layoutOf(file) == layout);
    if (layout != RecordLayout::Unicode) return;
    for (std::size_t end = shape.size; end <= bytes.size(); end += shape.size) {
        check(bytes.compare(end - kTagWidth, kTagWidth, kUnicodeTag) == 0);
        if (!everyRecordTagged) break;
    }
}

// A change that throws leaves the file byte for byte.
template <typename Change>
bool changed(const fs::path& file, const Change& change) {
    const std::string before = bytesOf(file);
    try {
        change();
        return true;
    } catch (const CardFileError&) {
        check(bytesOf(file) == before);
        return false;
    }
}

// Insert, write and remove by number, each in the file's own layout; a card of the other
// layout is refused.
void changeCards(const fs::path& file, std::string_view title, std::string_view contents) {
    RecordLayout layout = RecordLayout::Classic;
    int count = 0;
    try {
        layout = layoutOf(file);
        count = CountCards(file);
    } catch (const CardFileError&) {
        return;
    }
    const RecordLayout other = layout == RecordLayout::Unicode ? RecordLayout::Classic : RecordLayout::Unicode;
    int placed = 0;
    if (!changed(file, [&] { placed = insertRecord(file, cardFor(layout, title, contents)); })) {
        check(count >= kMaxCards);
        return;
    }
    check(placed >= 1 && placed <= count + 1);
    check(CountCards(file) == count + 1);
    checkWholeRecords(file, layout, false);

    const std::string before = bytesOf(file);
    const StoredCard asRead = readRecord(file, placed);
    try {
        insertRecord(file, cardFor(other, title, contents));
        std::abort();
    } catch (const CardFileChangedError&) {
        check(bytesOf(file) == before);
    }
    try {
        writeRecord(file, placed, cardFor(other, title, ""), asRead);
        std::abort();
    } catch (const CardFileChangedError&) {
        check(bytesOf(file) == before);
    }

    const StoredCard rewritten = cardFor(layout, contents, title);
    check(changed(file, [&] { writeRecord(file, placed, rewritten, asRead); }));
    check(readRecord(file, placed) == rewritten);
    check(changed(file, [&] { removeRecord(file, placed, {}, rewritten); }));
    check(CountCards(file) == count);
    checkWholeRecords(file, layout, true);
}

// The conversion: refused for what is not a card file, nothing to do for a Unicode or empty
// one, else the old file in the ".bak" and the same cards, each whole, in Unicode records.
void convert(const fs::path& file, const std::string& before, const std::optional<Texts>& texts) {
    const fs::path backup = legacyBackupPath(file);
    std::error_code ignored;
    fs::remove(backup, ignored);
    fs::path made;
    if (!changed(file, [&] { made = convertToUnicode(file); })) {
        check(!texts);
        check(!fs::exists(backup));
        return;
    }
    check(texts.has_value());
    if (made.empty()) {
        check(bytesOf(file) == before);
        check(!fs::exists(backup));
        check(texts->empty() || layoutOf(file) == RecordLayout::Unicode);
        return;
    }
    check(made == backup && bytesOf(backup) == before);
    checkWholeRecords(file, RecordLayout::Unicode, true);
    const CardFileCheck after = checkCardFile(file);
    check(after.isUnicode() && after.count == static_cast<int>(texts->size()));
    Texts now = *readEverything(file, bytesOf(file), "");
    Texts was = *texts;
    std::sort(now.begin(), now.end());
    std::sort(was.begin(), was.end());
    check(now == was);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const fs::path file = fuzz::ScratchFolder::path() / "cards.quidx";
    const std::vector<int>& pages = CodePage::supported();
    setClassicCodePage(pages[(data[0] >> 2) % pages.size()]);
    const std::string bytes = fileBytes(data[0] & 3, data + 1, size - 1);
    // The new card's text and the needle: the input's last bytes, malformed or not.
    const std::string_view tail(reinterpret_cast<const char*>(data), size);
    const std::string_view title = tail.substr(tail.size() - std::min<std::size_t>(tail.size(), 80));
    const std::string_view needle = tail.substr(tail.size() - std::min<std::size_t>(tail.size(), 4));

    write(file, bytes);
    const std::optional<Texts> texts = readEverything(file, bytes, needle);
    changeCards(file, title, tail);

    write(file, bytes);
    convert(file, bytes, texts);
    changeCards(file, title, tail);

    std::error_code ignored;
    fs::remove(legacyBackupPath(file), ignored);
    fs::remove(file, ignored);
    return 0;
}
