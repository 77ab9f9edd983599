// File > Backups...: the versions kept of the open card file, newest first, the titles of the
// one chosen, and a version put back over the open file or copied to a new one.

#include "FileWindowsFixture.h"

#include "cardstore/CardFile.h"
#include "cardstore/CardFileBackups.h"
#include "cardstore/TextCodec.h"
#include "ui/files/BackupsWindow.h"
#include "ui/files/NewFileChooser.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

namespace quiddex::testing {
namespace {

// XDG_DATA_HOME is pointed at dir/data for each test, so backups land under the test folder. The
// no-version test expects them in data/Quiddex/backups.
class BackupsWindowTest : public FileWindowsFixture {
protected:
    void SetUp() override {
        FileWindowsFixture::SetUp();
        data_ = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", (dir / "data").string());
    }
    void TearDown() override {
        // Deletes every BackupsWindow left under the main window before the fixture's own teardown
        // runs.
        for (BackupsWindow* w : main().findChildren<BackupsWindow*>()) delete w;
        FileWindowsFixture::TearDown();
    }

    // cards.quidx open, holding Ann after two rewrites (Ann inserted before Bob, Bob deleted),
    // and two older versions beside theirs: one of the older layout holding Old, one damaged.
    void launchWithVersions() {
        // The file starts with Bob alone. Each of the two rewrites below keeps a version: Bob
        // alone (670 bytes), then Ann and Bob (1,340 bytes).
        file = launchWith({{"Bob", "b"}});
        insertRecord(file, CardRecord::make("Ann", EncodeText("a")));
        removeRecord(file, 2);
        main().showOpenedFile(qpath(file));
        const fs::path folder = backupFolderOf(file, backupPolicy().root);
        // These two are dated in 2000 in their names, so they sort after the versions the rewrites
        // made. The damaged one is 15 bytes, the length of "not a card file".
        writeBytes(folder / "2000-01-01T00-00-00.000Z.quidx", legacyFileBytes({{"Old", "o"}}));
        writeBytes(folder / "2000-01-02T00-00-00.000Z.quidx", "not a card file");
    }

    // Returns null unless exactly one BackupsWindow exists and it is visible.
    BackupsWindow* openWindow() {
        action("mnuBackups")->trigger();
        const auto windows = main().findChildren<BackupsWindow*>();
        return windows.size() == 1 && windows.front()->isVisible() ? windows.front() : nullptr;
    }

    // Assumes every cell in the column holds an item; an empty cell would be a null pointer here.
    static QStringList column(const QTableWidget* table, int column) {
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row) texts << table->item(row, column)->text();
        return texts;
    }
    static QStringList shownTitles(const BackupsWindow* w) {
        QStringList titles;
        // Titles come from the first column of the list's model.
        const QAbstractItemModel* model = w->lstBackupTitles->model();
        for (int row = 0; row < model->rowCount(); ++row) titles << model->index(row, 0).data().toString();
        return titles;
    }

    fs::path file;

private:
    std::unique_ptr<ScopedEnvironment> data_;
};

TEST_F(BackupsWindowTest, ListsTheVersionsNewestFirstWithTheTitlesOfTheOneChosen) {
    launchWithVersions();
    BackupsWindow* w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Backups of cards.quidx");
    EXPECT_TRUE(w->isModal());
    EXPECT_TRUE(w->lblBackupsNone->isHidden());

    // Cards per version, newest first: Ann and Bob (2), Bob (1), damaged ("?"), and Old (1) in the
    // older layout.
    EXPECT_EQ(column(w->tblBackups, 1), QStringList({"2", "1", "?", "1"}));
    EXPECT_EQ(column(w->tblBackups, 2), QStringList({"1,340 bytes", "670 bytes", "15 bytes", "332 bytes"}));
    const QStringList times = column(w->tblBackups, 0);
    const QRegularExpression localTime("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$");
    for (const QString& time : times) EXPECT_TRUE(localTime.match(time).hasMatch()) << time.toStdString();
    // The first pair may share a second because both rewrites run quickly, so only >= holds. The
    // row dated 2000 must be strictly older.
    EXPECT_GE(times[0], times[1]);
    EXPECT_GT(times[1], times[2]);

    struct Case {
        int row;
        QStringList titles;
        const char* heading;
    };
    // The damaged row, row 2, lists no titles and its heading says it cannot be read.
    for (const Case& c : {Case{0, {"Ann", "Bob"}, "Titles in the version of "}, Case{1, {"Bob"}, "Titles in"},
                          Case{2, {}, "cannot be read: "}, Case{3, {"Old"}, "Titles in"}}) {
        w->tblBackups->selectRow(c.row);
        EXPECT_EQ(shownTitles(w), c.titles) << c.row;
        EXPECT_TRUE(w->lblBackupTitles->text().contains(c.heading)) << w->lblBackupTitles->text().toStdString();
    }
}

TEST_F(BackupsWindowTest, RestoreOverPutsTheVersionInPlaceAndKeepsTheFileAsItWas) {
    launchWithVersions();
    // The shown card's edit goes into the file before anything is restored.
    main().selectListRow(0);
    txtComments()->setPlainText("edited");
    BackupsWindow* w = openWindow();
    ASSERT_NE(w, nullptr);
    const std::string asItWas = readBytes(file);
    // Opening the window wrote the pending edit into record 1, padded to the contents width.
    EXPECT_EQ(DecodeText(readRecord(file, 1).contents()), fitField("edited", kContentsWidth));

    w->tblBackups->selectRow(1);  // Bob alone
    const QString when = w->tblBackups->item(1, 0)->text();
    const std::string version = readBytes(w->chosenBackup()->path);
    // Answering No must leave the file's bytes untouched.
    prompter.answer(PromptAnswer::No);
    w->cmdRestoreOver->click();
    EXPECT_EQ(onlyPrompt().text,
              "Put the version of " + when + " in place of cards.quidx? The file as it is now is kept as a backup.");
    EXPECT_EQ(readBytes(file), asItWas);

    prompter.answer(PromptAnswer::Yes);
    w->cmdRestoreOver->click();
    prompter.take();
    // Answering Yes puts the chosen version's bytes in place, reloads the list to Bob alone, and
    // keeps the same file open.
    EXPECT_EQ(readBytes(file), version);
    EXPECT_EQ(listedTitles(), QStringList({padded("Bob")}));
    EXPECT_EQ(state().CurrentFile, qpath(file));
    // The file as it was is the newest version now, listed first.
    EXPECT_EQ(readBytes(listBackups(file).back().path), asItWas);
    EXPECT_EQ(column(w->tblBackups, 1), QStringList({"1", "2", "1", "?", "1"}));
    EXPECT_EQ(shownTitles(w), QStringList({"Ann"}));

    // A version that holds no cards is refused with the reason, and the file stays.
    w->tblBackups->selectRow(3);
    prompter.answer(PromptAnswer::Yes);
    w->cmdRestoreOver->click();
    auto shown = prompter.take();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[1].text.startsWith("The version of ")) << shown[1].text.toStdString();
    EXPECT_TRUE(shown[1].text.contains("could not be put back; cards.quidx is as it was.\r"))
        << shown[1].text.toStdString();
    EXPECT_EQ(shown[1].icon, PromptIcon::Exclamation);
    EXPECT_EQ(readBytes(file), version);
    EXPECT_EQ(w->tblBackups->rowCount(), 5);
}

// The restored file would take the boxes' place: a new card being typed there stays.
TEST_F(BackupsWindowTest, RestoreOverWaitsForANewCardBeingTyped) {
    launchWithVersions();
    main().AddCard();
    txtName()->setText("Cy");
    BackupsWindow* w = openWindow();
    ASSERT_NE(w, nullptr);
    const std::string open = readBytes(file);
    w->cmdRestoreOver->click();
    // The restore is refused with a prompt; neither the file nor the typed title changes.
    EXPECT_TRUE(onlyPrompt().text.startsWith("A new card is being typed."));
    EXPECT_EQ(readBytes(file), open);
    EXPECT_EQ(txtName()->text(), "Cy");
}

TEST_F(BackupsWindowTest, RestoreAsNewFileCopiesTheVersionNeverOverAFile) {
    launchWithVersions();
    BackupsWindow* w = openWindow();
    ASSERT_NE(w, nullptr);
    const std::string open = readBytes(file);
    const std::string version = readBytes(w->chosenBackup()->path);  // Ann and Bob
    w->cmdRestoreAsNew->click();
    NewFileChooser* chooser = w->newFileChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible());
    // The chooser starts in the open file's folder with a name such as
    // cards-YYYY-MM-DD-HHMMSS.quidx.
    EXPECT_EQ(chooser->Dir1->path(), qpath(dir.path()));
    EXPECT_TRUE(QRegularExpression("^cards-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.quidx$")
                    .match(chooser->txtChosenName->text())
                    .hasMatch())
        << chooser->txtChosenName->text().toStdString();

    chooser->txtChosenName->setText("cards.quidx");
    // An existing name is refused, and the chooser stays open.
    chooser->cmdChooseOkay->click();
    const Prompt refused = onlyPrompt();
    EXPECT_TRUE(refused.text.contains("already exists")) << refused.text.toStdString();
    EXPECT_EQ(readBytes(file), open);
    EXPECT_TRUE(chooser->isVisible());

    chooser->txtChosenName->setText("restored.quidx");
    prompter.answer(PromptAnswer::No);
    // The copy is written byte for byte. Answering No to "Open it?" keeps cards.quidx open.
    chooser->cmdChooseOkay->click();
    const Prompt offer = onlyPrompt();
    EXPECT_TRUE(offer.text.endsWith(qpath(dir / "restored.quidx") + ".\rOpen it?")) << offer.text.toStdString();
    EXPECT_EQ(readBytes(dir / "restored.quidx"), version);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(state().CurrentFile, qpath(file));

    w->cmdRestoreAsNew->click();
    w->newFileChooser()->txtChosenName->setText("opened.quidx");
    // Answering Yes opens the copy and closes the Backups window.
    prompter.answer(PromptAnswer::Yes);
    w->newFileChooser()->cmdChooseOkay->click();
    prompter.take();
    EXPECT_EQ(state().CurrentFile, qpath(dir / "opened.quidx"));
    EXPECT_EQ(listedTitles(), QStringList({padded("Ann"), padded("Bob")}));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(BackupsWindowTest, TellsWhenNoFileIsOpenOrNoVersionIsKept) {
    launch();
    // With no file open, only the message is shown and no window is created.
    action("mnuBackups")->trigger();
    EXPECT_EQ(onlyPrompt().text, "A card file isn't open");
    EXPECT_TRUE(main().findChildren<BackupsWindow*>().isEmpty());

    file = dir / "fresh.quidx";
    writeCardFile(file, {{"Ann", "a"}});
    main().showOpenedFile(qpath(file));
    BackupsWindow* w = openWindow();
    ASSERT_NE(w, nullptr);
    // A file that has never been rewritten has no versions, so the table is empty, the label shows
    // the folder where versions will go, and both restore buttons are disabled.
    EXPECT_EQ(w->tblBackups->rowCount(), 0);
    EXPECT_FALSE(w->lblBackupsNone->isHidden());
    EXPECT_TRUE(w->lblBackupsNone->text().startsWith("No earlier versions of this card file are kept yet."));
    EXPECT_TRUE(w->lblBackupsNone->text().contains(qpath(backupFolderOf(file, dir / "data" / "Quiddex" / "backups"))))
        << w->lblBackupsNone->text().toStdString();
    EXPECT_FALSE(w->cmdRestoreAsNew->isEnabled());
    EXPECT_FALSE(w->cmdRestoreOver->isEnabled());
    w->cmdBackupsClose->click();
    EXPECT_FALSE(w->isVisible());
}

}  // namespace
}  // namespace quiddex::testing
