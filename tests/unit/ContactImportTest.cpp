// Many cards into a card file in one rewrite (insertRecords), and contacts staged and imported
// through it: the order a card-by-card insert would give, duplicates left out, nothing changed
// by a cancel, a refusal or a file that does not fit.

#include "cardstore/CardFile.h"
#include "cardstore/CardText.h"
#include "contacts/ContactImport.h"
#include "fixtures/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quiddex {
namespace {

using namespace quiddex::testing;

// Sets the classic code page to 1252 for as long as the object lives, and passes 0 to
// setClassicCodePage when it goes, so a test that fails midway does not leave the page set for the
// next test.
class Western {
public:
    Western() { setClassicCodePage(1252); }
    ~Western() { setClassicCodePage(0); }
};

// Hands out the listed cards in order. Its progress counts cards, not bytes: after two of four
// cards, bytesRead is 2 and bytesTotal is 4.
class ListedContacts : public ContactSource {
public:
    explicit ListedContacts(std::vector<ContactCard> cards) : cards_(std::move(cards)) {}
    std::optional<ContactCard> next() override {
        // Once the list is used up, every further call returns nullopt, as a ContactSource's end
        // is reported.
        if (at_ >= cards_.size()) return std::nullopt;
        return cards_[at_++];
    }
    std::uint64_t bytesRead() const override { return at_; }
    std::uint64_t bytesTotal() const override { return cards_.size(); }

private:
    std::vector<ContactCard> cards_;
    std::size_t at_ = 0;
};

// Records of `layout` for the cards, back to back, in a file of their own.
fs::path recordsFile(const TempDir& dir, RecordLayout layout, const std::vector<ContactCard>& cards) {
    // The records are only concatenated, with no header, so the file holds exactly the cards in
    // the order given.
    std::string bytes;
    for (const ContactCard& c : cards) bytes += cardFor(layout, c.title, c.text).bytes();
    // Every call writes the same name, so a later call replaces an earlier one's file.
    const fs::path file = dir / "new.records";
    writeBytes(file, bytes);
    return file;
}

std::vector<ContactCard> cardsOf(const fs::path& file) {
    std::vector<ContactCard> cards;
    RecordReader reader(file);
    // An empty block marks the end of the file.
    for (auto block = reader.next(); !block.empty(); block = reader.next())
        for (RecordView r : block) cards.push_back({titleText(r), contentsText(r)});
    return cards;
}

// kNew repeats kOld's "Mills"/"3" exactly, which makes one duplicate. "mills"/"3" and "baker"
// differ only in case, so they count as new cards.
const std::vector<ContactCard> kOld = {{"Baker", "1"}, {"Mills", "2"}, {"Mills", "3"}, {"Young", "4"}};
const std::vector<ContactCard> kNew = {
    {"Zane", "z"}, {"mills", "3"}, {"Adams", "a"}, {"Mills", "3"}, {"Mills", "new"}, {"baker", "b"}, {"Adams", "a2"}};

TEST(InsertRecords, PutsEachCardWhereAnInsertWouldAndLeavesOutCardsAlreadyThere) {
    const Western western;
    for (RecordLayout layout : {RecordLayout::Classic, RecordLayout::Unicode}) {
        SCOPED_TRACE(layout == RecordLayout::Classic ? "classic" : "Unicode");
        TempDir dir;
        const fs::path file = dir / "cards.quidx";
        const fs::path oneByOne = dir / "one-by-one.quidx";
        for (const fs::path& f : {file, oneByOne}) {
            openCardFile(f);
            for (const ContactCard& c : kOld) insertRecord(f, cardFor(layout, c.title, c.text).view());
        }
        for (const ContactCard& c : kNew)
            if (!(c.title == "Mills" && c.text == "3")) insertRecord(oneByOne, cardFor(layout, c.title, c.text).view());

        // The 7 is how many records to take from the records file, which is kNew's size. In the
        // next test, 3 takes only Zane, mills and Adams.
        const InsertedRecords done = insertRecords(file, recordsFile(dir, layout, kNew), layout, 7);
        EXPECT_EQ(done.inserted, 6);
        EXPECT_EQ(done.duplicates, 1);  // "Mills"/"3"; "mills"/"3" differs in its title's bytes
        EXPECT_EQ(readBytes(file), readBytes(oneByOne));
    }
}

TEST(InsertRecords, MakesAMissingFileAndFillsAnEmptyOneInTheLayoutGiven) {
    TempDir dir;
    const fs::path missing = dir / "new.quidx";
    const fs::path empty = dir / "empty.quidx";
    writeBytes(empty, "");
    for (const fs::path& file : {missing, empty}) {
        const InsertedRecords done =
            insertRecords(file, recordsFile(dir, RecordLayout::Unicode, kNew), RecordLayout::Unicode, 3);
        EXPECT_EQ(done.inserted, 3);
        EXPECT_EQ(layoutOf(file), RecordLayout::Unicode);
        // Adams, mills, Zane: the order ignores case, since in byte order lowercase "mills" would
        // follow "Zane".
        EXPECT_EQ(cardsOf(file), (std::vector<ContactCard>{{"Adams", "a"}, {"mills", "3"}, {"Zane", "z"}}));
    }
}

TEST(InsertRecords, LeavesTheFileAsItWasWhenStoppedRefusedOrFull) {
    const Western western;
    TempDir dir;
    const fs::path file = dir / "cards.quidx";
    writeCardFile(file, {{"Baker", "1"}, {"Mills", "2"}});
    const std::string before = readBytes(file);
    const fs::path classic = recordsFile(dir, RecordLayout::Classic, kNew);

    // A progress callback that returns false cancels the whole insert.
    EXPECT_THROW(insertRecords(file, classic, RecordLayout::Classic, 7, [](int, int) { return false; }),
                 InsertCancelled);
    // This call replaces the classic new.records with a Unicode one, and a file of that layout is
    // refused for this card file.
    EXPECT_THROW(insertRecords(file, recordsFile(dir, RecordLayout::Unicode, kNew), RecordLayout::Unicode, 7),
                 CardFileChangedError);
    std::string full;
    const std::string record(recordBytes({"Filler", ""}));
    // The two cards already in the file plus kMaxCards - 1 fillers come to kMaxCards + 1, one more
    // than a card file holds.
    for (int i = 0; i < kMaxCards - 1; ++i) full += record;
    writeBytes(dir / "full.records", full);
    EXPECT_THROW(insertRecords(file, dir / "full.records", RecordLayout::Classic, kMaxCards - 1), CardFileFullError);

    EXPECT_EQ(readBytes(file), before);
    // No temporary file is left behind by any of the three failures, and the two records files are
    // the only additions.
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"cards.quidx", "full.records", "new.records"}));
}

TEST(StagedContacts, ImportsIntoTheFilesLayoutAndSaysWhatWasCutOrLeftOut) {
    const Western western;
    TempDir dir;
    const fs::path file = dir / "cards.quidx";
    writeCardFile(file, {{"Baker", "1"}});
    const std::string longTitle(70, 'T');
    ListedContacts source({{"Baker", "1"}, {longTitle, "x"}, {"Łukasz", "2"}, {"Ann", std::string(700, 'a')}});
    const StagedContacts staged(source, dir.path());
    EXPECT_EQ(staged.count(), 4);
    // Of the four contacts, only Ł has no byte in Windows-1252.
    EXPECT_EQ(staged.notClassic(), U"Ł");

    const ContactImportSummary summary = staged.insertInto(file, RecordLayout::Unicode, 3);
    EXPECT_EQ(summary.imported, 2);
    EXPECT_EQ(summary.duplicates, 1);
    EXPECT_EQ(summary.leftOut, 1);
    EXPECT_EQ(summary.cut, 1);
    // Unicode was asked for, but the existing file's layout is kept, so Ł is stored as '?'.
    EXPECT_FALSE(summary.unicodeFile);
    EXPECT_EQ(contactSummaryLine(summary),
              "2 contacts imported; 1 was in the card file already and was left out; 1 did not fit in the card "
              "file and was left out; 1 was cut to fit a card: \"" + std::string(64, 'T') + "\"");
    // "?ukasz" comes first because '?' (0x3F) sorts before every letter. The 70-character title is
    // cut to 64.
    EXPECT_EQ(cardsOf(file), (std::vector<ContactCard>{{"?ukasz", "2"}, {"Baker", "1"}, {std::string(64, 'T'), "x"}}));
}

TEST(StagedContacts, LongTitlesSortAndStoreAsTheCardsWouldWhateverTheirCharacters) {
    TempDir dir;
    std::string emoji, accents;
    for (int i = 0; i < 40; ++i) emoji += "😀";
    for (int i = 0; i < 70; ++i) accents += "é";
    const std::vector<ContactCard> contacts = {{emoji + "b", "1"}, {accents, "2"}, {emoji + "a", "3"}, {"Ann", "4"}};
    ListedContacts source(contacts);
    const StagedContacts staged(source, dir.path());
    // Forty emoji make a 160-byte title, and seventy é make 140 bytes. Where such a title is cut
    // decides both its stored bytes and its order.
    staged.insertInto(dir / "new.quidx", RecordLayout::Unicode, 4);
    const fs::path oneByOne = dir / "one-by-one.quidx";
    openCardFile(oneByOne);
    for (const ContactCard& c : contacts) insertRecord(oneByOne, cardFor(RecordLayout::Unicode, c.title, c.text).view());
    EXPECT_EQ(readBytes(dir / "new.quidx"), readBytes(oneByOne));
}

TEST(StagedContacts, AFailedReadKeepsNothing) {
    struct Failing : ListedContacts {
        Failing() : ListedContacts(std::vector<ContactCard>{{"Ann", "1"}}) {}
        std::optional<ContactCard> next() override {
            // It gives one card, then throws instead of ending, so the failure comes partway
            // through staging.
            if (ListedContacts::next()) return ContactCard{"Ann", "1"};
            throw ContactFileError("broken");
        }
    } source;
    TempDir dir;
    EXPECT_THROW(StagedContacts(source, dir.path()), ContactFileError);
    EXPECT_TRUE(filesIn(dir.path()).empty());
    ListedContacts some(std::vector<ContactCard>{{"Ann", "1"}});
    { const StagedContacts staged(some, dir.path()); }
    EXPECT_TRUE(filesIn(dir.path()).empty());
}

}  // namespace
}  // namespace quiddex
