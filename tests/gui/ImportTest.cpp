#include "FileWindowsFixture.h"

#include "cardstore/CardFile.h"
#include "cardstore/TextCodec.h"
#include "fixtures/CardfileWriter.h"
#include "ui/common/TextBridge.h"
#include "ui/import/Import.h"
#include "ui/import/quidxImportFileOpen.h"
#include "ui/import/quidxImportFileSave.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdlib>

namespace quiddex::testing {
namespace {

std::string letters(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

class ImportTest : public FileWindowsFixture {
protected:
    void SetUp() override {
        FileWindowsFixture::SetUp();
        dataHome_.emplace("XDG_DATA_HOME", (dir / "data").string());
        tempFile = dir / "data" / "Quiddex" / "quiddex.tmp";
        crdDir = dir / "crd";
        fs::create_directories(crdDir);
        launch();
    }
    void TearDown() override {
        for (QWidget* w : main().findChildren<QWidget*>()) {
            if (w->isWindow()) w->close();
        }
        runDeletes();
        dataHome_.reset();
        FileWindowsFixture::TearDown();
    }

    template <typename Window>
    Window* window() {
        for (Window* w : main().findChildren<Window*>()) {
            if (w->isVisible()) return w;
        }
        return nullptr;
    }

    // File > Import, the file chosen and Open clicked; the import window that opened.
    Import* openImport(const std::string& name, const std::string& bytes) {
        writeBytes(crdDir / name, bytes);
        state().BrowseDir = qpath(crdDir);
        action("mnuImport")->trigger();
        auto* dialog = window<quidxImportFileOpen>();
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        EXPECT_TRUE(dialog->File1->selectFile(QString::fromStdString(name)));
        dialog->cmdOpen->click();
        runDeletes();
        return window<Import>();
    }

    // Import clicked, the count box answered; the prompts shown.
    std::vector<Prompt> runImport(Import& import, std::optional<QString> count) {
        prompter.answerInput(std::move(count));
        import.cmdImport->click();
        return prompter.take();
    }

    void expectRecords(const fs::path& file, const std::vector<CardfileCard>& cards) {
        ASSERT_EQ(CountCards(file), static_cast<int>(cards.size()));
        for (std::size_t i = 0; i < cards.size(); ++i) {
            SCOPED_TRACE("card " + std::to_string(i + 1));
            CardRecord r = readRecord(file, static_cast<int>(i + 1));
            EXPECT_EQ(r.title(), padded(cards[i].title, kTitleWidth));
            EXPECT_EQ(DecodeText(r.contents()), padded(cards[i].text.substr(0, kContentsWidth), kContentsWidth));
            EXPECT_TRUE(r.hasCurrentTag());
        }
    }

    fs::path tempFile;
    fs::path crdDir;

private:
    std::optional<ScopedEnvironment> dataHome_;
};

TEST_F(ImportTest, OpenDialogTakesOnlyCardfileFiles) {
    writeBytes(crdDir / "notes.crd", "just some text");
    writeBytes(crdDir / "other.txt", "x");
    state().BrowseDir = qpath(crdDir);
    action("mnuImport")->trigger();
    auto* dialog = window<quidxImportFileOpen>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Open *.crd File to Import");
    EXPECT_EQ(dialog->File1->fileNames(), QStringList{"notes.crd"});

    // Open with no file chosen keeps the folder and does nothing else.
    state().BrowseDir.clear();
    dialog->cmdOpen->click();
    EXPECT_EQ(state().BrowseDir, qpath(crdDir));
    EXPECT_EQ(state().ImportSource, qpath(crdDir) + "/");
    EXPECT_TRUE(dialog->isVisible());

    ASSERT_TRUE(dialog->File1->selectFile("notes.crd"));
    dialog->cmdOpen->click();
    Prompt refused = onlyPrompt();
    EXPECT_EQ(refused.text, "Not a Windows 3.1 cardfile");
    EXPECT_EQ(refused.title, "Quiddex Import");
    EXPECT_EQ(refused.icon, PromptIcon::Information);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(window<Import>(), nullptr);
}

TEST_F(ImportTest, ImportWindowOpensReadyToImport) {
    const QString before = QDir::currentPath();
    Import* import = openImport("abc.crd", cardfileBytes({{"A", "one"}}));
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(window<quidxImportFileOpen>(), nullptr);
    EXPECT_EQ(import->windowTitle(), "Quiddex Import");
    EXPECT_EQ(import->lblImportFile->text(), "File to Import: abc.crd");
    EXPECT_FALSE(import->cmdSave->isEnabled());
    EXPECT_TRUE(import->PicLogo->isVisible());
    EXPECT_FALSE(import->cmdManImport->isVisible());
    EXPECT_EQ(import->PicLogo->geometry(), import->cmdManImport->geometry());
    EXPECT_EQ(import->PicProgress->width(), 0);
    EXPECT_EQ(import->lblTitle->text(), "Titles");
    EXPECT_EQ(import->Label1->text(), "Card Contents");
    for (auto [b, caption] : {std::pair{import->cmdImport, "Import"}, {import->cmdSave, "Save as"},
                              {import->cmdBack, "Back"}, {import->cmdCancel, "Cancel"},
                              {import->cmdManImport, "Manual Import"}}) {
        EXPECT_EQ(b->text(), caption);
    }
    EXPECT_FALSE(import->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(import->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(QDir::currentPath(), before);
}

// Every kind of well-formed file imports whole with the count the file gives.
TEST_F(ImportTest, AutomaticImportReadsEveryWellFormedFile) {
    std::vector<CardfileCard> many;
    for (int i = 1; i <= 300; ++i) many.push_back({"Card " + std::to_string(i), "Text " + std::to_string(i)});
    struct Case {
        const char* name;
        std::vector<CardfileCard> cards;
        bool rrg;
    };
    const Case cases[] = {
        {"many.crd", many, false},
        {"long.crd", {{"255", letters(255)}, {"256", letters(256)}, {"440", letters(440)}, {"601", letters(601)}}, false},
        {"mixed.crd", {{"Empty", ""}, {"Drawn", "under a picture", std::string(200, '\xAA')},
                       {"Caf\xE9", "5 \x80\r\nsecond line"}, {letters(40), "forty letters"}}, false},
        {"objects.crd", {{"Plain", "no object"}, {"Object", "after the object", "", true}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import* import = openImport(c.name, cardfileBytes(c.cards, c.rrg));
        ASSERT_NE(import, nullptr);
        auto shown = runImport(*import, QString::number(c.cards.size()));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].isInput);
        EXPECT_EQ(shown[0].title, "Total Cards To Import");
        EXPECT_EQ(shown[0].text, "If the file to import contains more than 255 cards,\r"
                                 "please enter the correct number of cards here.\rClick okay to continue.");
        EXPECT_EQ(prompter.lastPreset, QString::number(c.cards.size()));

        EXPECT_EQ(import->lblImportFile->text(), QString(c.name) + " Imported");
        EXPECT_EQ(import->lblGettingRecord->text(), QString::number(c.cards.size()) + " Cards");
        EXPECT_EQ(import->ImportedRecords, static_cast<int>(c.cards.size()));
        EXPECT_TRUE(import->cmdSave->isEnabled());
        EXPECT_TRUE(import->cmdCancel->isEnabled());
        EXPECT_EQ(import->PicProgress->width(), 0);
        EXPECT_EQ(import->List1->count(), 1);
        EXPECT_EQ(import->List1->item(0)->text(), fromFileBytes(c.cards.back().title));
        QString last = fromFileBytes(c.cards.back().text).replace("\r\n", "\n");
        EXPECT_EQ(import->txtFileContents->toPlainText(),
                  "Record  " + QString::number(c.cards.size()) + "\n------------------\n" + last + "\n\n");
        expectRecords(tempFile, c.cards);
        import->cmdBack->click();
        runDeletes();
        EXPECT_FALSE(fs::exists(tempFile));
    }
}

TEST_F(ImportTest, CountBoxEndsTheImportWithoutANumber) {
    Import* import = openImport("two.crd", cardfileBytes({{"A", "one"}, {"B", "two"}}, false, 256 + 2));
    ASSERT_NE(import, nullptr);
    for (std::optional<QString> answer : {std::optional<QString>(), std::optional<QString>("none"),
                                          std::optional<QString>("0")}) {
        EXPECT_EQ(runImport(*import, answer).size(), 1u);
        EXPECT_EQ(prompter.lastPreset, "258");  // all sixteen bits of the count
        EXPECT_EQ(import->lblImportFile->text(), "Importing two.crd");
        EXPECT_TRUE(import->cmdCancel->isEnabled());
        EXPECT_FALSE(import->cmdSave->isEnabled());
    }
    // A typed count fewer than the file's takes the first cards.
    runImport(*import, QStringLiteral(" 1 card"));
    EXPECT_EQ(import->lblGettingRecord->text(), "1 Cards");
    expectRecords(tempFile, {{"A", "one"}});
    // More cards than the file's index holds fail like a damaged file.
    EXPECT_EQ(runImport(*import, QStringLiteral("259")).size(), 2u);
    EXPECT_TRUE(import->cmdManImport->isVisible());
    EXPECT_EQ(leadingNumber("2.5"), 2);
    EXPECT_EQ(leadingNumber("3.5x"), 4);
    EXPECT_EQ(leadingNumber("-7"), -7);
}

// A malformed file fails with the long-record message and offers the manual import; Cancel
// deletes what was written but keeps that offer.
TEST_F(ImportTest, MalformedFileOffersManualImport) {
    const std::string whole = cardfileBytes({{"One", "first text"}, {"Two", "second text"}});
    Import* import = openImport("cut.crd", whole.substr(0, whole.size() - 4));
    ASSERT_NE(import, nullptr);
    QString panelDuringMessage = "not shown";
    prompter.onMessage = [&](const Prompt&) {
        panelDuringMessage = import->lblYellow->text() + import->lblGettingRecord->text() +
                             QString::number(import->PicProgress->width());
    };
    auto shown = runImport(*import, "2");
    EXPECT_EQ(panelDuringMessage, "0");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "A long record has caused an error in the import process\rPlease use manual import");
    EXPECT_EQ(shown[1].title, "Quiddex Import");
    EXPECT_EQ(shown[1].icon, PromptIcon::Information);
    EXPECT_EQ(import->lblImportFile->text(), "cut.crd");
    EXPECT_EQ(import->lblGettingRecord->text(), "");
    EXPECT_EQ(import->ImportedRecords, 0);
    EXPECT_TRUE(import->cmdManImport->isVisible());
    EXPECT_FALSE(import->PicLogo->isVisible());
    EXPECT_FALSE(import->cmdSave->isEnabled());
    EXPECT_TRUE(import->cmdCancel->isEnabled());
    EXPECT_TRUE(fs::exists(tempFile));

    import->cmdCancel->click();
    EXPECT_FALSE(fs::exists(tempFile));
    EXPECT_EQ(import->lblImportFile->text(), "File to Import: cut.crd");
    EXPECT_TRUE(import->cmdManImport->isVisible());
    import->lblImportFile->setText("kept");
    import->cmdCancel->click();  // nothing to delete: the caption stays
    EXPECT_EQ(import->lblImportFile->text(), "kept");
}

TEST_F(ImportTest, SaveAsMovesTheFileAndNeverOverwrites) {
    fs::path open = dir / "open.quidx";
    writeCardFile(open, {{"Mine", "kept open"}});
    files->openFile(qpath(open));
    const QString current = state().CurrentFile;
    Import* import = openImport("abc.crd", cardfileBytes({{"A", "one"}, {"B", "two"}}));
    ASSERT_NE(import, nullptr);
    runImport(*import, "2");
    import->cmdSave->click();
    auto* save = window<quidxImportFileSave>();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->windowTitle(), "Save Imported File As");
    EXPECT_EQ(save->txtFileDelete->text(), "filename.quidx");
    EXPECT_EQ(save->Label3->text(), "Save as");
    EXPECT_EQ(save->Label1->text(), "Directory");
    EXPECT_EQ(save->Label2->text(), "Drive");
    EXPECT_EQ(save->Dir1->path(), qpath(crdDir));

    const fs::path target = dir / "target";
    fs::create_directories(target);
    writeBytes(target / "taken", "someone else's");
    ASSERT_TRUE(save->Dir1->setPath(qpath(target)));
    save->txtFileDelete->setText("taken");
    save->cmdOkay->click();
    Prompt refused = onlyPrompt();
    EXPECT_EQ(refused.text, "File already exists");
    EXPECT_EQ(refused.title, "Quiddex");
    EXPECT_EQ(readBytes(target / "taken"), "someone else's");
    EXPECT_TRUE(fs::exists(tempFile));
    EXPECT_EQ(state().BrowseDir, qpath(target));
    EXPECT_TRUE(save->isVisible());

    save->txtFileDelete->setText("imported");  // no extension added
    save->cmdOkay->click();
    runDeletes();
    expectRecords(target / "imported", {{"A", "one"}, {"B", "two"}});
    EXPECT_FALSE(fs::exists(tempFile));
    EXPECT_EQ(window<Import>(), nullptr);
    EXPECT_EQ(window<quidxImportFileSave>(), nullptr);
    EXPECT_NE(window<quidxImportFileOpen>(), nullptr);
    EXPECT_EQ(state().CurrentFile, current);
}

TEST_F(ImportTest, BackAndClosingDeleteTheTemporaryFile) {
    Import* import = openImport("abc.crd", cardfileBytes({{"A", "one"}}));
    ASSERT_NE(import, nullptr);
    runImport(*import, "1");
    ASSERT_TRUE(fs::exists(tempFile));
    import->cmdBack->click();
    runDeletes();
    EXPECT_FALSE(fs::exists(tempFile));
    EXPECT_EQ(window<Import>(), nullptr);
    auto* dialog = window<quidxImportFileOpen>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Dir1->path(), qpath(crdDir));

    import = openImport("abc.crd", cardfileBytes({{"A", "one"}}));
    ASSERT_NE(import, nullptr);
    runImport(*import, "1");
    ASSERT_TRUE(fs::exists(tempFile));
    import->close();
    runDeletes();
    EXPECT_FALSE(fs::exists(tempFile));
}

// The manual import cuts the data at zero bytes and asks about doubtful lengths: 3-4 letters
// are kept only on Yes, 5-8 dropped only on No; 1-2 are dropped and 9 or more kept unasked.
TEST_F(ImportTest, ManualImportAsksByLengthClass) {
    struct Case {
        PromptAnswer answer;
        bool keepsThree;  // "abc"
        bool keepsFive;   // "abcde"
    };
    const Case cases[] = {{PromptAnswer::Yes, true, true},
                          {PromptAnswer::No, false, false},
                          {PromptAnswer::Cancel, false, true}};
    const std::string long300 = letters(300);
    const std::vector<CardfileCard> cards = {
        {"Short", "ab"}, {"Three", "abc"}, {"Five", "abcde"}, {"Nine", "  nine letters "}, {"Long", long300}};
    const std::string bytes = cardfileBytes(cards);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        Import* import = openImport("broken.crd", bytes);
        ASSERT_NE(import, nullptr);
        import->cmdManImport->show();
        import->PicLogo->hide();
        prompter.answerInput(QStringLiteral("5"));
        prompter.answer(c.answer);
        prompter.answer(c.answer);
        import->cmdManImport->click();

        auto shown = prompter.take();
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[0].title, "Quiddex Import Manager");
        // Each question names the zero byte after the text, 1-based, with one leading blank.
        const std::size_t three = bytes.find("abc\0", 0, 4);
        EXPECT_EQ(shown[1].title, "Quiddex Manual Import: byte  " + QString::number(three + 4));
        EXPECT_EQ(shown[1].text, "Is the follwing text a valid record\r\rStarting here>abc<Ending here");
        EXPECT_EQ(shown[1].buttons, PromptButtons::YesNoCancel);
        EXPECT_EQ(shown[1].icon, PromptIcon::Question);
        EXPECT_EQ(shown[2].text, "Is the follwing text a valid record\r\rStarting here>abcde<Ending here");

        // Texts go into records by order; the 300-letter text keeps its two length bytes.
        std::vector<std::string> kept;
        if (c.keepsThree) kept.push_back("abc");
        if (c.keepsFive) kept.push_back("abcde");
        kept.push_back("nine letters");
        kept.push_back(std::string("\x2C\x01") + long300);
        for (std::size_t i = 0; i < cards.size(); ++i) {
            CardRecord r = readRecord(tempFile, static_cast<int>(i + 1));
            EXPECT_EQ(r.title(), padded(cards[i].title, kTitleWidth));
            const std::string expected = i < kept.size() ? padded(kept[i], kContentsWidth) : std::string();
            if (i < kept.size()) EXPECT_EQ(DecodeText(r.contents()), expected) << i;
            else EXPECT_EQ(r.contents(), std::string(kContentsWidth, '\0')) << i;
        }
        EXPECT_EQ(import->txtFileContents->toPlainText(),
                  "\nRecord  " + QString::number(kept.size()) + "\n--------------\n" +
                      fromFileBytes(kept.back()) + "\n\n\n");
        EXPECT_EQ(import->lblImportFile->text(), "broken.crd Imported");
        EXPECT_EQ(import->lblGettingRecord->text(), QString::number(kept.size()) + " Cards");
        EXPECT_TRUE(import->cmdSave->isEnabled());
        EXPECT_FALSE(import->cmdManImport->isVisible());
        EXPECT_TRUE(import->PicLogo->isVisible());
        import->cmdBack->click();
        runDeletes();
    }
}

}  // namespace
}  // namespace quiddex::testing
