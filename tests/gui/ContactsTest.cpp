// File > Import Contacts and File > Export Contacts: the window reads and writes on a worker,
// asks through the prompter, and hands the card file to the main window when it is done.

#include "FileWindowsFixture.h"

#include "cardstore/CardText.h"
#include "ui/contacts/ContactsWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace quiddex::testing {
namespace {

// Ann has an N field (family;given), a cell number and an e-mail address; Bob has only FN and
// NOTE. The expected cards read these as the title "Smith, Ann" with "Mobile:" and "E-mail:"
// lines, and as "Bob" with "Note: Plays chess".
const std::string kAnnAndBob =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Ann;;;\r\nFN:Ann Smith\r\nTEL;TYPE=CELL:0170 1234567\r\n"
    "EMAIL:ann@example.org\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob\r\nNOTE:Plays chess\r\nEND:VCARD\r\n";

class ContactsTest : public FileWindowsFixture {
protected:
    void SetUp() override {
        FileWindowsFixture::SetUp();
        // Moves XDG_DATA_HOME into the test folder; the cancel test expects dir/data/Quiddex to
        // stay empty.
        data_ = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", (dir / "data").string());
    }
    void TearDown() override {
        // Deletes every contacts window still under the main window, including closed ones still
        // waiting for deferred deletion.
        for (ContactsWindow* w : main().findChildren<ContactsWindow*>()) delete w;
        FileWindowsFixture::TearDown();
    }

    // The windows on screen (a closed one is deleted only once the event loop comes round).
    QList<ContactsWindow*> openWindows() {
        QList<ContactsWindow*> shown;
        for (ContactsWindow* w : main().findChildren<ContactsWindow*>())
            if (w->isVisible()) shown << w;
        return shown;
    }
    // Expects exactly one visible window after the action. It returns nullptr when there is none,
    // which the callers' ASSERT_TRUE catches.
    ContactsWindow* openWindow(const char* item) {
        action(item)->trigger();
        const auto windows = openWindows();
        EXPECT_EQ(windows.size(), 1);
        return windows.isEmpty() ? nullptr : windows.front();
    }

    // Clicks the window's Import or Export and waits for the message that ends the run.
    Prompt runToMessage(ContactsWindow* window) {
        window->cmdContactsGo->click();
        // Waits up to 20 seconds for the worker's end message, then calls runDeletes before
        // reading the only prompt.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !prompter.prompts.empty(); }, 20000));
        runDeletes();
        return onlyPrompt();
    }

    std::vector<std::pair<std::string, std::string>> cardsOf(const fs::path& file) {
        std::vector<std::pair<std::string, std::string>> cards;
        RecordReader reader(file);
        // Reads block after block until an empty one, collecting the title and contents text of
        // each record.
        for (auto block = reader.next(); !block.empty(); block = reader.next())
            for (RecordView r : block) cards.emplace_back(titleText(r), contentsText(r));
        return cards;
    }

    std::unique_ptr<ScopedEnvironment> data_;
};

TEST_F(ContactsTest, AVCardFileGoesIntoTheOpenFileInTitleOrderWithoutTheCardsAlreadyThere) {
    // Bob's card is already present with the same contents the vCard would give, so it is the one
    // left out.
    const fs::path file = launchWith({{"Bob", "Note: Plays chess"}, {"Young", "1"}});
    writeBytes(dir / "people.vcf", kAnnAndBob);
    ContactsWindow* window = openWindow("mnuImportVCard");
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->optIntoOpenFile->isChecked());
    window->txtContactsFile->setText(qpath(dir / "people.vcf"));

    const Prompt done = runToMessage(window);
    EXPECT_EQ(done.text, "1 contact imported; 1 was in the card file already and was left out.");
    // The cards come back sorted by title: Bob, then "Smith, Ann", then Young.
    EXPECT_EQ(cardsOf(file), (std::vector<std::pair<std::string, std::string>>{
                                 {"Bob", "Note: Plays chess"},
                                 {"Smith, Ann", "Mobile: 0170 1234567\r\nE-mail: ann@example.org"},
                                 {"Young", "1"}}));
    EXPECT_EQ(listedTitles(), (QStringList{padded("Bob"), padded("Smith, Ann"), padded("Young")}));
    // After a successful import the window closes itself.
    EXPECT_TRUE(openWindows().isEmpty());
}

TEST_F(ContactsTest, AnImportIntoTheOpenFileUndoesAndRedoesWholeUnlessTheFileChangedSince) {
    const fs::path file = launchWith({{"Bob", "1"}, {"Young", "2"}});
    // The bytes before the import are kept so that the undo can be compared byte for byte.
    const std::string original = readBytes(file);
    writeBytes(dir / "people.vcf", kAnnAndBob);
    ContactsWindow* window = openWindow("mnuImportVCard");
    ASSERT_TRUE(window);
    window->txtContactsFile->setText(qpath(dir / "people.vcf"));
    runToMessage(window);
    const std::string imported = readBytes(file);
    // Here Bob's contents "1" differ from the vCard's note, so both contacts are added: 2 + 2 = 4
    // cards.
    ASSERT_EQ(cardsOf(file).size(), 4u);

    QAction* undo = action("mnuUndo");
    QAction* redo = action("mnuRedo");
    EXPECT_EQ(undo->text(), "&Undo Import 2 Cards");
    undo->trigger();
    EXPECT_EQ(readBytes(file), original);
    EXPECT_EQ(listedTitles(), (QStringList{padded("Bob"), padded("Young")}));
    EXPECT_EQ(redo->text(), "&Redo Import 2 Cards");
    redo->trigger();
    EXPECT_EQ(readBytes(file), imported);
    EXPECT_EQ(listedTitles().size(), 4);
    EXPECT_TRUE(prompter.prompts.empty());

    // Another program adds a card: the import is no longer undone over it.
    insertRecord(file, CardRecord::make("Zed", EncodeText("3")));
    const std::string changed = readBytes(file);
    undo->trigger();
    EXPECT_EQ(onlyPrompt().text,
              "This card file was changed by another program, so the change was not undone.\r"
              "The list now shows the file as it is.");
    EXPECT_EQ(readBytes(file), changed);
    // After the refused undo the file is left as the other program wrote it, and Undo is disabled.
    EXPECT_FALSE(undo->isEnabled());
}

TEST_F(ContactsTest, ACsvFileShowsItsColumnsFirstThenGoesIntoANewFileThatOpens) {
    launchWith({{"Bob", "1"}});
    // Four columns, one of which, "Shoe size", goes into the contents as "Shoe size: 38".
    writeBytes(dir / "book.csv", "First Name,Last Name,Mobile Phone,Shoe size\r\nAnn,Smith,0170 1234567,38\r\n");
    ContactsWindow* window = openWindow("mnuImportCsv");
    ASSERT_TRUE(window);
    window->txtContactsFile->setText(qpath(dir / "book.csv"));
    window->optIntoNewFile->setChecked(true);
    window->txtNewCardFile->setText(QStringLiteral("friends"));

    // The first Go only reads the header into the column table, one row per column, and creates no
    // file yet.
    window->cmdContactsGo->click();
    ASSERT_EQ(window->tblContactColumns->rowCount(), 4);
    EXPECT_EQ(window->tblContactColumns->item(3, 0)->text(), "Shoe size");
    EXPECT_FALSE(fs::exists(dir / "friends.quidx"));

    // The second Go, inside runToMessage, does the import into the new file "friends", saved as
    // friends.quidx.
    const Prompt done = runToMessage(window);
    EXPECT_EQ(done.text, "1 contact imported.");
    EXPECT_EQ(cardsOf(dir / "friends.quidx"),
              (std::vector<std::pair<std::string, std::string>>{{"Smith, Ann", "Mobile: 0170 1234567\r\nShoe size: 38"}}));
    EXPECT_EQ(state().CurrentFile, qpath(dir / "friends.quidx"));
}

TEST_F(ContactsTest, WhatAClassicFileCannotHoldOrTakeIsAskedAboutAndNoLeavesItAsItWas) {
    // Code page 1252 has no "Ł", so the import must first ask to convert the card file. It is
    // reset to 0 at the end of the test.
    setClassicCodePage(1252);
    const fs::path file = launchWith({{"Bob", "1"}});
    const std::string before = readBytes(file);
    writeBytes(dir / "one.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Łucja\r\nEND:VCARD\r\n");
    ContactsWindow* window = openWindow("mnuImportVCard");
    ASSERT_TRUE(window);
    window->txtContactsFile->setText(qpath(dir / "one.vcf"));
    // The No answer is queued before the click, so the question is answered as soon as it is
    // asked.
    prompter.answer(PromptAnswer::No);
    window->cmdContactsGo->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->lblContactsStatus->text() == "Nothing was imported."; }, 20000));
    const Prompt asked = onlyPrompt();
    EXPECT_TRUE(asked.text.contains("which cannot hold \"Ł\"")) << asked.text.toStdString();
    EXPECT_EQ(readBytes(file), before);

    // Yes converts the file and imports.
    prompter.answer(PromptAnswer::Yes);
    window->cmdContactsGo->click();
    // The second run shows two prompts: the conversion question and the end message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.prompts.size() == 2; }, 20000));
    prompter.take();
    EXPECT_EQ(layoutOf(file), RecordLayout::Unicode);
    EXPECT_EQ(cardsOf(file).size(), 2u);
    setClassicCodePage(0);
}

TEST_F(ContactsTest, ContactsPastTheLastCardAreImportedOnlyWhenTheUserAgrees) {
    std::vector<Card> cards;
    // One card short of kMaxCards leaves room for one of the two contacts. The numbers from 100000
    // keep every title six digits long.
    for (int i = 0; i < kMaxCards - 1; ++i) cards.push_back({"Card " + std::to_string(100000 + i), ""});
    const fs::path file = launchWith(cards);
    const std::string before = readBytes(file);
    writeBytes(dir / "people.vcf", kAnnAndBob);
    ContactsWindow* window = openWindow("mnuImportVCard");
    ASSERT_TRUE(window);
    window->txtContactsFile->setText(qpath(dir / "people.vcf"));

    prompter.answer(PromptAnswer::No);
    window->cmdContactsGo->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->lblContactsStatus->text() == "Nothing was imported."; }, 20000));
    EXPECT_EQ(onlyPrompt().text, "The file holds 2 contacts, but the card file has room for only 1 more cards (a "
                                 "card file holds at most 32767).\rImport the first 1?");
    EXPECT_EQ(readBytes(file), before);

    prompter.answer(PromptAnswer::Yes);
    window->cmdContactsGo->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.prompts.size() == 2; }, 20000));
    // back() is the end message, shown after the Yes question.
    EXPECT_EQ(prompter.take().back().text, "1 contact imported; 1 did not fit in the card file and was left out.");
    EXPECT_EQ(CountCards(file), kMaxCards);
}

TEST_F(ContactsTest, CancelWhileReadingLeavesTheCardFileAsItWas) {
    const fs::path file = launchWith({{"Bob", "1"}});
    const std::string before = readBytes(file);
    std::string many;
    // 20000 vCards keep the worker busy long enough for Cancel to arrive while it is still
    // reading.
    for (int i = 0; i < 20000; ++i) many += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Person " + std::to_string(i) + "\r\nEND:VCARD\r\n";
    writeBytes(dir / "many.vcf", many);
    ContactsWindow* window = openWindow("mnuImportVCard");
    ASSERT_TRUE(window);
    window->txtContactsFile->setText(qpath(dir / "many.vcf"));
    window->cmdContactsGo->click();
    EXPECT_TRUE(window->busy());
    EXPECT_FALSE(window->cmdContactsGo->isEnabled());
    // The first Cancel stops the worker; the window stays open until the worker has stopped, and
    // the second Cancel closes it.
    window->cmdContactsCancel->click();
    EXPECT_TRUE(window->isVisible());  // until the worker has stopped
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->busy(); }, 20000));
    EXPECT_EQ(window->lblContactsStatus->text(), "Cancelled; nothing was imported.");
    EXPECT_EQ(readBytes(file), before);
    // A cancelled import leaves no file in the app's data folder.
    EXPECT_TRUE(filesIn(dir / "data" / "Quiddex").empty());
    window->cmdContactsCancel->click();
    EXPECT_TRUE(openWindows().isEmpty());
}

TEST_F(ContactsTest, ExportedVCardsAndCsvComeBackByteForByteInANewFile) {
    // A line break, leading spaces, quotes, a semicolon and a backslash, which the export must
    // escape and the import restore; Zed has empty contents.
    const std::vector<Card> cards = {{"Smith, Ann", "Mobile: 0170 1234567\r\n  indented, \"quoted\"; semi\\colon"},
                                     {"Zed", ""}};
    const fs::path file = launchWith(cards);
    for (const char* format : {"VCard", "Csv"}) {
        SCOPED_TRACE(format);
        const bool csv = std::string(format) == "Csv";
        ContactsWindow* out = openWindow(csv ? "mnuExportCsv" : "mnuExportVCard");
        ASSERT_TRUE(out);
        // The default export name is cards.csv or cards.vcf in the test folder.
        EXPECT_EQ(out->txtContactsFile->text(), qpath(dir / (csv ? "cards.csv" : "cards.vcf")));
        if (csv) out->chkByteOrderMark->setChecked(true);
        EXPECT_EQ(runToMessage(out).text, "2 cards exported to " + out->txtContactsFile->text() + ".");
        const fs::path exported = dir / (csv ? "cards.csv" : "cards.vcf");
        if (csv) {
            // The first three bytes must be the UTF-8 byte order mark, since chkByteOrderMark was
            // ticked.
            EXPECT_EQ(readBytes(exported).substr(0, 3), "\xEF\xBB\xBF");
        }

        ContactsWindow* in = openWindow(csv ? "mnuImportCsv" : "mnuImportVCard");
        ASSERT_TRUE(in);
        in->txtContactsFile->setText(qpath(exported));
        in->optIntoNewFile->setChecked(true);
        in->txtNewCardFile->setText(csv ? QStringLiteral("again-csv.quidx") : QStringLiteral("again-vcard.quidx"));
        // A CSV import needs a first click that shows its columns before the click that imports.
        if (csv) in->cmdContactsGo->click();  // the columns first
        EXPECT_EQ(runToMessage(in).text, "2 contacts imported.");
        // The new file must match the card file byte for byte.
        EXPECT_EQ(readBytes(dir / (csv ? "again-csv.quidx" : "again-vcard.quidx")), readBytes(file));
        // Reopens the first card file, since the import opened the new one, so the next format is
        // exported from the same cards.
        main().fileCommands().openFile(qpath(file));
    }
}

}  // namespace
}  // namespace quiddex::testing
