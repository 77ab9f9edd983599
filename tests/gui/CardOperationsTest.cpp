/*
 * GUI tests that drive the card window through AppFixture. Each test writes a card file, starts
 * the program, and then acts through main() methods or simulated clicks and keys. It then checks
 * the file's bytes, state() and the widgets. CardOperationsTest adds helpers: open builds the
 * default file from cards and starts the window, and type fills the two boxes without saving.
 * Parameterised suites cover where a saved card sorts, how long file paths are shortened, refused
 * new cards, and failed write-backs.
 */
#include "AppFixture.h"

#include "cardstore/CardFile.h"

#include <QTest>

#include <cmath>
#include <optional>

namespace quiddex::testing {
namespace {

class CardOperationsTest : public AppFixture {
protected:
    // Uses EXPECT rather than ASSERT, so a failed start is reported but the test body still runs.
    // The returned path is the one later checks read back with titlesOf, readBytes or readRecord.
    fs::path open(const std::vector<Card>& cards) {
        fs::path file = defaultFile(cards);
        EXPECT_TRUE(start());
        return file;
    }
    // Only fills the title and contents boxes. Nothing reaches the file until the caller invokes
    // SaveTheRecord, SaveCard or leaveContentsBox.
    void type(const QString& title, const QString& contents) {
        txtName()->setText(title);
        txtComments()->setPlainText(contents);
    }
    // Gives -1 when the list has no current index. CurrentCard counts from 1, so a shown card N
    // pairs with row N-1.
    int selectedRow() { return List1()->currentIndex().row(); }
};

// The counts in the status text are padded, which gives the two spaces in "Viewing  1 of  1".
TEST_F(CardOperationsTest, SavingIntoAnEmptyFileWritesAndShowsRecordOne) {
    fs::path file = open({});
    type("Zed", "hello");
    main().SaveTheRecord();
    EXPECT_EQ(titlesOf(file), std::vector<std::string>{"Zed"});
    EXPECT_EQ(state().CurrentCard, 1);
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(txtName()->text(), "Zed");
    EXPECT_EQ(txtComments()->toPlainText(), "hello");
    EXPECT_EQ(lblViewing()->text(), "Viewing  1 of  1");
}

// before is the titles written to the file in order, title is the one typed and saved, and after
// is the full title order expected on disk.
struct InsertCase {
    std::vector<std::string> before;
    std::string title;
    std::vector<std::string> after;
    int shownCard;  // the first card listed under the saved title, letter case ignored
};

class SaveOrderTest : public CardOperationsTest, public ::testing::WithParamInterface<InsertCase> {};

// The last check requires that the folder ends up holding just the card file and settings.ini, so
// no side file is left after the save rewrites the file.
TEST_P(SaveOrderTest, CardGoesToItsPlaceAndTheFirstEqualTitleIsShown) {
    std::vector<Card> cards;
    for (const std::string& t : GetParam().before) cards.push_back({t, "x"});
    fs::path file = open(cards);
    type(QString::fromStdString(GetParam().title), "new");
    main().SaveTheRecord();

    EXPECT_EQ(titlesOf(file), GetParam().after);
    EXPECT_EQ(state().CurrentCard, GetParam().shownCard);
    EXPECT_EQ(selectedRow(), GetParam().shownCard - 1);
    QStringList listed;
    for (const std::string& t : GetParam().after) listed << padded(QString::fromStdString(t));
    EXPECT_EQ(listedTitles(), listed);
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"cards.quidx", "settings.ini"}));
}

// A new title goes after every title equal to it. "Banana" into Apple, Banana lands third, yet
// card 2 is shown because it is the first Banana. "apple" lands second, after "Apple", and card 1
// is shown because case is ignored.
INSTANTIATE_TEST_SUITE_P(
    Titles, SaveOrderTest,
    ::testing::Values(InsertCase{{"Apple", "Banana"}, "Cherry", {"Apple", "Banana", "Cherry"}, 3},
                      InsertCase{{"Apple", "Banana"}, "Banana", {"Apple", "Banana", "Banana"}, 2},
                      InsertCase{{"Apple", "Banana"}, "apple", {"Apple", "apple", "Banana"}, 1},
                      InsertCase{{"Apple", "Cherry"}, "Banana", {"Apple", "Banana", "Cherry"}, 2},
                      InsertCase{{"Bob"}, "Al", {"Al", "Bob"}, 1}));

TEST_F(CardOperationsTest, ContentsComeBackAsTyped) {
    fs::path file = open({});
    // Braces, a pipe, a tilde, quotes and non-ASCII letters all have to survive encoding and
    // decoding unchanged.
    const QString typed = QString::fromUtf8("Call {Ann} | Bob\n~\"quoted\" caf\u00e9 \u20ac5\nline 3");
    type("Ann", typed);
    main().SaveTheRecord();
    // Clearing the box first means the text compared next can only have come from reading the
    // file.
    txtComments()->clear();
    main().selectListRow(0);
    EXPECT_EQ(txtComments()->toPlainText(), typed);
    // Line breaks are stored as CR LF and count toward the field.
    std::string stored = readBytes(file).substr(kTitleWidth, kContentsWidth);
    // Record 1 begins at byte 0, so its contents field is the kContentsWidth bytes that follow the
    // kTitleWidth title field.
    EXPECT_NE(DecodeText(stored).find("Bob\r\n~"), std::string::npos);
}

// The fifth card (row 4) has no card after it, so removing it leaves card 4, "D", as the current
// card.
TEST_F(CardOperationsTest, RemovingTheLastCardStepsBack) {
    fs::path file = open({{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}, {"E", ""}});
    main().selectListRow(4);
    main().RemoveCurrentCard();
    EXPECT_EQ(titlesOf(file), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(state().CurrentCard, 4);
}

TEST_F(CardOperationsTest, RemovingTheOnlyCardLeavesAnEmptyFile) {
    fs::path file = open({{"Solo", "text"}});
    main().selectListRow(0);
    main().RemoveCurrentCard();
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_EQ(state().CurrentCard, 0);

    // With zero records the message box uses the lowercase title "quiddex", unlike the "Quiddex"
    // of the error boxes, and both boxes are left empty.
    main().OpenEntryJustSaved();
    Prompt p = onlyPrompt();
    EXPECT_EQ(p.text, "There are no records in this file");
    EXPECT_EQ(p.title, "quiddex");
    EXPECT_EQ(p.icon, PromptIcon::None);
    EXPECT_TRUE(txtName()->text().isEmpty());
    EXPECT_TRUE(txtComments()->toPlainText().isEmpty());
}

// Only record 2, the shown card, changes. fitField pads the expected text to the full field width,
// as it is stored.
TEST_F(CardOperationsTest, LeavingTheContentsBoxWritesTheShownCardInPlace) {
    fs::path file = open({{"A", "one"}, {"B", "two"}});
    main().selectListRow(1);
    txtComments()->setPlainText("changed");
    leaveContentsBox();
    EXPECT_EQ(DecodeText(readRecord(file, 2).contents()), fitField("changed", kContentsWidth));
    EXPECT_EQ(DecodeText(readRecord(file, 1).contents()), fitField("one", kContentsWidth));
}

// Leaving the box writes nothing in two cases: no card has been chosen yet, and a card is being
// added.
TEST_F(CardOperationsTest, NothingIsWrittenBackWhileNoCardIsShownOrOneIsBeingAdded) {
    fs::path file = open({{"A", "one"}, {"B", "two"}});
    const std::string original = readBytes(file);

    // Just opened: no title chosen yet, so the contents box belongs to no card.
    txtComments()->setPlainText("typed before choosing a card");
    leaveContentsBox();
    EXPECT_EQ(readBytes(file), original);

    main().selectListRow(0);
    main().setMode(EditMode::Adding);
    type("New", "not saved yet");
    leaveContentsBox();
    EXPECT_EQ(readBytes(file), original);
}

TEST_F(CardOperationsTest, ClickingAListItemShowsThatCard) {
    open({{"Apple", "red"}, {"Banana", "yellow"}});
    auto* list = List1();
    // Takes the centre of row 1's rectangle so that the real mouse path selects card 2. The title
    // box is expected to stay disabled while a card is being browsed.
    QRect second = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(state().CurrentCard, 2);
    EXPECT_EQ(txtName()->text(), "Banana");
    EXPECT_EQ(txtComments()->toPlainText(), "yellow");
    EXPECT_EQ(lblViewing()->text(), "Viewing  2 of  2");
    EXPECT_FALSE(txtName()->isEnabled());
}

TEST_F(CardOperationsTest, FailuresReportTheirMessages) {
    open({{"A", ""}});
    // Pointing CurrentFile at a folder makes every read fail. RefreshList and OpenCurrentRecord
    // report their failures with different texts, icons and titles.
    state().CurrentFile = QString::fromStdString(dir.path().string());  // a folder, not a card file
    main().RefreshList();
    EXPECT_EQ(onlyPrompt().text, "No File Specified");

    state().CurrentCard = 1;
    main().OpenCurrentRecord();
    Prompt p = onlyPrompt();
    EXPECT_EQ(p.text, "File Error");
    EXPECT_EQ(p.icon, PromptIcon::Exclamation);
    EXPECT_EQ(p.title, "Quiddex");
}

TEST_F(CardOperationsTest, AFailedRewriteLeavesTheFileAndReportsIt) {
    fs::path file = open({{"Apple", ""}, {"Cherry", ""}});
    const std::string original = readBytes(file);
    // "Banana" sorts between Apple and Cherry, so storing it needs the whole file rewritten.
    type("Banana", "middle");
    {
        // With the limit at the original size there is no room for an extra record. The file must
        // come back byte for byte, and no side file may remain.
        FileSizeLimit limit(original.size());
        main().SaveTheRecord();
    }
    EXPECT_EQ(readBytes(file), original);
    EXPECT_EQ(onlyPrompt().text, "No File Specified");
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"cards.quidx", "settings.ini"}));
}

// The file is filled with kMaxCards records before start. Saving one more is refused with a
// message naming 32767, and the file size stays the same.
TEST_F(CardOperationsTest, AFullFileRefusesANewCard) {
    fs::path file = dir / "full.quidx";
    {
        std::string record = recordBytes({"Card", ""});
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < kMaxCards; ++i) out << record;
    }
    setSetting("DefaultFile", file.string());
    ASSERT_TRUE(start());
    const auto sizeBefore = fs::file_size(file);
    type("Zzz", "one too many");
    main().SaveTheRecord();
    Prompt p = onlyPrompt();
    EXPECT_TRUE(p.text.contains("32767")) << p.text.toStdString();
    EXPECT_EQ(p.icon, PromptIcon::Exclamation);
    EXPECT_EQ(fs::file_size(file), sizeBefore);
}

struct FileNameCase {
    QString path;
    QString shown;
};

class FileNameBoxTest : public AppFixture, public ::testing::WithParamInterface<FileNameCase> {};

// Setting CurrentFile directly and refreshing the label isolates the shortening rule. The status
// label must stay empty.
TEST_P(FileNameBoxTest, LongPathsAreShortenedAroundTheFileName) {
    ASSERT_TRUE(start());
    state().CurrentFile = GetParam().path;
    main().RefreshFileNameBox();
    EXPECT_EQ(lblFileName()->text(), GetParam().shown);
    EXPECT_TRUE(lblViewing()->text().isEmpty());
}

// Folders of a narrow letter: the texts the character rule gives fit the label whole.
const QString k44 = QString("/") + QString(43, 'i');  // a folder part of 44 characters
const QString kName20 = QString("/") + QString(13, 'n') + ".quidx";  // 20 with its "/"

// A 64-character path is shown whole. At 65 characters (44 + "x" + 20), the folder part is cut to
// its first 40 characters, then "..." and the file name are added, giving 63. The last case drops
// the folder and shows the 76-character file name alone.
INSTANTIATE_TEST_SUITE_P(
    Paths, FileNameBoxTest,
    ::testing::Values(
        FileNameCase{QString(44, 'i') + kName20, QString(44, 'i') + kName20},     // 64: whole
        FileNameCase{k44 + "x" + kName20, k44.left(40) + "..." + kName20},        // 65
        FileNameCase{"/home/" + QString(70, 'f') + ".quidx", QString(70, 'f') + ".quidx"}));

// With no cards, the horizontal extent is the width of seven x's. After a refresh it is the
// longest title's width plus six x's.
TEST_F(CardOperationsTest, ListScrollsSidewaysToTheLongestTitle) {
    open({});
    main().SetHScroll();
    QFontMetricsF metrics(main().font());
    // Rounded with halves to the even neighbour.
    EXPECT_EQ(main().horizontalExtent(), std::lrint(metrics.horizontalAdvance("xxxxxxx")));

    writeCardFile(dir / "cards.quidx", {{"Short", ""}, {"A much longer title", ""}, {"Mid title", ""}});
    main().RefreshList();
    EXPECT_EQ(main().horizontalExtent(), std::lrint(metrics.horizontalAdvance("A much longer titlexxxxxx")));
}

}  // namespace
}  // namespace quiddex::testing

namespace quiddex::testing {
namespace {

// show() and focus are needed for the key press to reach the list. "B" picks Banana, the first B
// title, not Blueberry.
TEST_F(CardOperationsTest, ALetterInTheListShowsTheFirstTitleWithIt) {
    open({{"Apple", "red"}, {"Banana", "yellow"}, {"Blueberry", "blue"}});
    main().show();
    List1()->setFocus();
    QTest::keyClick(List1(), Qt::Key_B);
    EXPECT_EQ(state().CurrentCard, 2);
    EXPECT_EQ(txtName()->text(), "Banana");
}

// The timer refills an empty status line with the card count, including its leading space. A
// status line that already has text is left alone.
TEST_F(CardOperationsTest, AnEmptiedStatusShowsTheCardCountAgain) {
    open({{"Apple", ""}, {"Banana", ""}});
    lblViewing()->clear();
    main().Displayer_Timer();
    EXPECT_EQ(lblViewing()->text(), " 2 Cards");

    lblViewing()->setText("Adding Card");  // a status that is not empty stays
    main().Displayer_Timer();
    EXPECT_EQ(lblViewing()->text(), "Adding Card");
}

// The two ways a new card can be refused: the file already holds kMaxCards records, or the rewrite
// cannot be written.
enum class SaveFailure { FullFile, WriteFails };

class RefusedNewCardTest : public CardOperationsTest, public ::testing::WithParamInterface<SaveFailure> {};

// After the refusal, exactly one message is shown, adding mode ends, the typed text stays in view,
// and no list row is selected. Leaving the box and exiting must then leave the file untouched, so
// the new text reaches no existing card.
TEST_P(RefusedNewCardTest, NoCardReceivesItsTextUntilACardIsShownAgain) {
    fs::path file = dir / "cards.quidx";
    if (GetParam() == SaveFailure::FullFile) {
        std::string record = recordBytes({"Card", "kept"});
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < kMaxCards; ++i) out << record;
    } else {
        writeCardFile(file, {{"Card", "kept"}, {"Card", "kept"}});
    }
    setSetting("DefaultFile", file.string());
    ASSERT_TRUE(start());
    main().selectListRow(0);
    const std::string original = readBytes(file);

    main().AddCard();
    type("Aaa", "the new card");  // sorts first: storing it rewrites the whole file
    {
        // The limit exists only in the WriteFails case, and it ends with the block before the
        // checks run.
        std::optional<FileSizeLimit> limit;
        if (GetParam() == SaveFailure::WriteFails) limit.emplace(original.size());
        main().SaveCard(quidxmain::SaveForm::Toolbar);
    }
    EXPECT_EQ(prompter.take().size(), 1u);
    EXPECT_FALSE(state().AddingCard());
    EXPECT_EQ(txtName()->text(), "Aaa");  // nothing typed is lost from view
    EXPECT_NE(lblViewing()->text(), "Adding Card");
    EXPECT_EQ(selectedRow(), -1);
    leaveContentsBox();
    main().Exit();
    EXPECT_EQ(readBytes(file), original);
}

INSTANTIATE_TEST_SUITE_P(Failures, RefusedNewCardTest,
                         ::testing::Values(SaveFailure::FullFile, SaveFailure::WriteFails));

// After a failed add, selecting row 1 (card "C", record 2) makes it the write-back target again,
// so the edit lands in record 2.
TEST_F(CardOperationsTest, ShowingACardAgainMakesItTheOneWrittenBack) {
    fs::path file = open({{"A", "one"}, {"C", "three"}});
    main().selectListRow(0);
    main().AddCard();
    type("B", "new");
    {
        FileSizeLimit limit(fs::file_size(file));
        main().SaveCard(quidxmain::SaveForm::Menu);
    }
    prompter.take();
    main().selectListRow(1);
    txtComments()->setPlainText("edited");
    leaveContentsBox();
    EXPECT_EQ(DecodeText(readRecord(file, 2).contents()), fitField("edited", kContentsWidth));
}

// When the file is gone, clicking a row reads nothing. The boxes are cleared, CurrentCard becomes
// 0, and the list is refreshed to zero cards.
TEST_F(CardOperationsTest, ACardFileDeletedWhileOpen) {
    fs::path file = open({{"A", "one"}, {"B", "two"}});
    main().selectListRow(0);

    // A card that can no longer be read: no card is shown, and the list shows the file as it is.
    fs::remove(file);
    QRect second = List1()->visualRect(List1()->model()->index(1, 0));
    QTest::mouseClick(List1()->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_TRUE(txtName()->text().isEmpty());
    EXPECT_TRUE(txtComments()->toPlainText().isEmpty());
    EXPECT_EQ(state().CurrentCard, 0);
    EXPECT_EQ(main().titleList().count(), 0);
    EXPECT_EQ(lblViewing()->text(), " 0 Cards");

    // Saving into a card file that is gone makes it again, with the card.
    fs::remove(file);
    // Saving a new card into the missing file creates it holding that one card, and the list and
    // status line show it.
    main().AddCard();
    type("New", "card");
    main().SaveCard(quidxmain::SaveForm::Toolbar);
    EXPECT_EQ(titlesOf(file), std::vector<std::string>{"New"});
    EXPECT_EQ(lblViewing()->text(), "Viewing  1 of  1");
    EXPECT_EQ(listedTitles(), QStringList{padded("New")});
}

enum class WriteBackBreak { FileDeleted, WriteRefused };

class WriteBackFailureTest : public CardOperationsTest, public ::testing::WithParamInterface<WriteBackBreak> {};

// Both breaks, the file being deleted and the write being cut off before record 2, give the same
// message and title.
TEST_P(WriteBackFailureTest, IsReported) {
    fs::path file = open({{"A", "one"}, {"B", "two"}});
    main().selectListRow(1);
    txtComments()->setPlainText("changed");
    if (GetParam() == WriteBackBreak::FileDeleted) {
        fs::remove(file);
        leaveContentsBox();
    } else {
        FileSizeLimit limit(kRecordSize);  // card 2 lies beyond it
        leaveContentsBox();
    }
    Prompt p = onlyPrompt();
    EXPECT_EQ(p.text, "No File Specified");
    EXPECT_EQ(p.title, "Quiddex");
}

INSTANTIATE_TEST_SUITE_P(Breaks, WriteBackFailureTest,
                         ::testing::Values(WriteBackBreak::FileDeleted, WriteBackBreak::WriteRefused));

// Another program (another window, quiddex-cli) changes the shown card, or inserts or removes a
// card before it, while it is shown: its number now names another card, or the card holds
// another text, which no command of the window may overwrite or delete.
TEST_F(CardOperationsTest, ACardFileChangedByAnotherProgramIsNotWrittenByNumber) {
    // Three commands that act on the shown card by its number. The delete command gets a Yes
    // answer queued first, so its confirmation does not stop it.
    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"write back", [&] { leaveContentsBox(); }},
        {"delete", [&] {
             prompter.answer(PromptAnswer::Yes);
             main().DeleteCard();
         }},
        {"edit title", [&] { main().EditTitle(); }},
    };
    struct Meanwhile {
        const char* what;
        std::function<void(const fs::path&)> change;
    };
    // Each change makes record 2 no longer match what the window read: a record is shifted in, its
    // text is rewritten, or a different card is shifted into place.
    const Meanwhile others[] = {
        {"a card inserted before it", [](const fs::path& f) { insertRecord(f, CardRecord::make("A", EncodeText("zero"))); }},
        {"its text written back by another window",
         [](const fs::path& f) { writeRecord(f, 2, CardRecord::make("B", EncodeText("from the other window"))); }},
        {"an earlier card removed: card 2 is now the other card of that title",
         [](const fs::path& f) { removeRecord(f, 1); }},
    };
    // Nine rounds in all, three changes times three commands. Each round rewrites the file with
    // open and reselects card 2.
    for (const Meanwhile& other : others) {
        for (const auto& [name, command] : commands) {
            SCOPED_TRACE(std::string(name) + " after " + other.what);
            fs::path file = open({{"A", "one"}, {"B", "two"}, {"B", "three"}});
            // The window is made once: each round lists its new file, as opening it would.
            main().RefreshList();
            main().selectListRow(1);
            txtComments()->setPlainText("typed");
            other.change(file);
            // The file as the other program left it is the baseline, so the command must write
            // nothing at all.
            const std::string outside = readBytes(file);
            command();
            EXPECT_EQ(readBytes(file), outside);
            std::vector<Prompt> shown = prompter.take();
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.back().text.toStdString(),
                      "This card file was changed by another program, so the card was not saved.\r"
                      "The list now shows the file as it is.");
            // The list is reloaded to match the file's real card count. The typed text stays, and
            // no card counts as shown (CurrentCard 0).
            EXPECT_EQ(listedTitles().size(), static_cast<qsizetype>(CountCards(file)));
            EXPECT_EQ(txtComments()->toPlainText(), "typed") << "what was typed stays to be stored again";
            EXPECT_EQ(state().CurrentCard, 0);
        }
    }
}

// The card written back becomes the card as read: the next write-back of it goes ahead.
TEST_F(CardOperationsTest, EveryWriteBackOfTheShownCardGoesAhead) {
    // Each write-back, including the empty text, must land in record 2. Record 1 keeps its text
    // throughout.
    fs::path file = open({{"A", "one"}, {"B", "two"}});
    main().selectListRow(1);
    for (const char* text : {"first edit", "second edit", ""}) {
        SCOPED_TRACE(text);
        txtComments()->setPlainText(text);
        leaveContentsBox();
        EXPECT_EQ(DecodeText(readRecord(file, 2).contents()), fitField(text, kContentsWidth));
    }
    EXPECT_EQ(DecodeText(readRecord(file, 1).contents()), fitField("one", kContentsWidth));
}

// The ASSERT makes sure the click point, 3 pixels above the bottom of the viewport, lies below row
// 1. A click on empty list space must keep row 0 selected and card 1 shown.
TEST_F(CardOperationsTest, AClickBelowTheLastTitleKeepsTheShownCardMarked) {
    open({{"A", "one"}, {"B", "two"}});
    main().show();
    main().selectListRow(0);
    QWidget* area = List1()->viewport();
    ASSERT_GT(area->height() - 3, List1()->visualRect(List1()->model()->index(1, 0)).bottom());
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(10, area->height() - 3));
    EXPECT_TRUE(List1()->selectionModel()->isRowSelected(0, {}));
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(state().CurrentCard, 1);
    EXPECT_EQ(txtName()->text(), "A");
}

}  // namespace
}  // namespace quiddex::testing
