#include "FileWindowsFixture.h"

#include "cardstore/CardFile.h"
#include "cardstore/CardText.h"
#include "cli/Cli.h"
#include "cardstore/TextCodec.h"
#include "fixtures/CardfileWriter.h"
#include "ui/common/TextBridge.h"
#include "ui/import/Import.h"
#include "ui/import/quidxImportFileOpen.h"
#include "ui/import/quidxImportFileSave.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdlib>
#include <functional>
#include <sstream>

namespace quiddex::testing {
namespace {

std::string letters(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

// Cards of a Cardfile file written on a Kyiv desktop: Windows-1251 bytes.
const std::string kIvanov = "\xC8\xE2\xE0\xED\xEE\xE2";                // Иванов
const std::string kStreet = "\xD3\xEB. \xD1\xE0\xE4\xEE\xE2\xE0\xFF 5";  // Ул. Садовая 5
const std::string kPetrov = "\xCF\xE5\xF2\xF0\xEE\xE2";                // Петров

void chooseCodePage(Import& import, int number) {
    const int index = import.cboCodePage->findData(number);
    ASSERT_GE(index, 0) << number;
    import.cboCodePage->setCurrentIndex(index);
}

// The temporary file is a Unicode card file holding these titles and texts (UTF-8).
void expectUnicodeCards(const fs::path& file, const std::vector<Card>& cards) {
    ASSERT_EQ(layoutOf(file), RecordLayout::Unicode);
    ASSERT_EQ(CountCards(file), static_cast<int>(cards.size()));
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const StoredCard card = readRecord(file, static_cast<int>(i + 1));
        EXPECT_EQ(titleText(card), cards[i].title) << i;
        EXPECT_EQ(contentsText(card), cards[i].contents) << i;
    }
}

class ImportTest : public FileWindowsFixture {
protected:
    void SetUp() override {
        FileWindowsFixture::SetUp();
        dataHome_.emplace("XDG_DATA_HOME", (dir / "data").string());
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

    // File > Import, the file chosen and Open clicked; the import window that opened, whose
    // temporary file becomes tempFile.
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
        // The newest window: children are kept in the order they were made.
        Import* opened = nullptr;
        for (Import* w : main().findChildren<Import*>()) {
            if (w->isVisible()) opened = w;
        }
        if (opened) tempFile = opened->tempFile();
        return opened;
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
            StoredCard r = readRecord(file, static_cast<int>(i + 1));
            EXPECT_EQ(r.title(), padded(cards[i].title, kTitleWidth));
            EXPECT_EQ(DecodeText(r.contents()), padded(cards[i].text.substr(0, kContentsWidth), kContentsWidth));
            EXPECT_TRUE((r.view().tag() == kVersionTag));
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
    EXPECT_EQ(import->lblSummary->text(), "");
    // No control box: no close, minimise or maximise button.
    EXPECT_FALSE(import->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(import->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(import->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_EQ(tempFile.parent_path(), dir / "data" / "Quiddex");
}

// Every kind of well-formed file imports whole with the count the file gives.
TEST_F(ImportTest, AutomaticImportReadsEveryWellFormedFile) {
    std::vector<CardfileCard> many;
    for (int i = 1; i <= 300; ++i) many.push_back({"Card " + std::to_string(i), "Text " + std::to_string(i)});
    struct Case {
        const char* name;
        std::vector<CardfileCard> cards;
        bool rrg;
        const char* summary;  // the line the import ends with
    };
    const Case cases[] = {
        {"many.crd", many, false, "300 cards imported"},
        {"long.crd", {{"255", letters(255)}, {"256", letters(256)}, {"440", letters(440)}, {"601", letters(601)}}, false,
         "4 cards imported; 1 text was cut to 600 characters"},
        {"mixed.crd", {{"Empty", ""}, {"Drawn", "under a picture", std::string(200, '\xAA')},
                       {"Caf\xE9", "5 \x80\r\nsecond line"}, {letters(40), "forty letters"}}, false,
         "4 cards imported; 1 picture was left out"},
        {"objects.crd", {{"Plain", "no object"}, {"Object", "after the object", "", true}}, true,
         "2 cards imported; 1 embedded object was left out"},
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
        EXPECT_EQ(import->lblSummary->text(), c.summary);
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
    // A typed count fewer than the file's takes the first cards, and says so.
    runImport(*import, QStringLiteral(" 1 card"));
    EXPECT_EQ(import->lblGettingRecord->text(), "1 Cards");
    EXPECT_EQ(import->lblSummary->text(), "1 of 258 cards imported");
    expectRecords(tempFile, {{"A", "one"}});
    // More cards than the file's index holds fail like a damaged file.
    EXPECT_EQ(runImport(*import, QStringLiteral("259")).size(), 2u);
    EXPECT_TRUE(import->cmdManImport->isVisible());
    EXPECT_EQ(import->lblSummary->text(), "");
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
            StoredCard r = readRecord(tempFile, static_cast<int>(i + 1));
            EXPECT_EQ(r.title(), padded(cards[i].title, kTitleWidth));
            // A card whose text never came is an empty card, as one typed with no text.
            const std::string expected = i < kept.size() ? kept[i] : std::string();
            EXPECT_EQ(DecodeText(r.contents()), padded(expected, kContentsWidth)) << i;
            EXPECT_TRUE((r.view().tag() == kVersionTag)) << i;
        }
        const std::size_t untexted = cards.size() - kept.size();
        EXPECT_EQ(import->lblSummary->text(),
                  QString("5 cards imported; %1 %2 given no text").arg(untexted).arg(untexted == 1 ? "card was" : "cards were"));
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

// Two import windows each work in a file of their own: one's Cancel leaves the other's file,
// and Save as moves the window's own cards.
TEST_F(ImportTest, EachImportWindowHasItsOwnTemporaryFile) {
    const std::vector<CardfileCard> first = {{"A", "one"}, {"B", "two"}};
    const std::vector<CardfileCard> second = {{"X", "ex"}, {"Y", "why"}, {"Z", "zed"}};
    Import* a = openImport("first.crd", cardfileBytes(first));
    ASSERT_NE(a, nullptr);
    runImport(*a, "2");
    Import* b = openImport("second.crd", cardfileBytes(second));
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, b);
    runImport(*b, "3");
    ASSERT_NE(a->tempFile(), b->tempFile());
    expectRecords(a->tempFile(), first);
    expectRecords(b->tempFile(), second);

    b->cmdCancel->click();
    EXPECT_FALSE(fs::exists(b->tempFile()));
    expectRecords(a->tempFile(), first);

    runImport(*b, "3");
    a->cmdSave->click();
    auto* save = window<quidxImportFileSave>();
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->Dir1->setPath(qpath(dir.path())));
    save->txtFileDelete->setText("first.quidx");
    save->cmdOkay->click();
    runDeletes();
    expectRecords(dir / "first.quidx", first);
    expectRecords(b->tempFile(), second);
}

// The program's end with the window open takes the temporary file away, before the windows go.
TEST_F(ImportTest, TheProgramsEndRemovesTheTemporaryFile) {
    Import* import = openImport("abc.crd", cardfileBytes({{"A", "one"}}));
    ASSERT_NE(import, nullptr);
    runImport(*import, "1");
    ASSERT_TRUE(fs::exists(tempFile));
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_FALSE(fs::exists(tempFile));
    EXPECT_TRUE(import->isVisible());
}

// A name already taken keeps its own message; any other failure of Save as says what failed and
// what to do, and the dialog stays open with the imported cards kept.
TEST_F(ImportTest, SaveAsSaysWhyItFailed) {
    const fs::path gone = dir / "gone";
    struct Case {
        const char* name;
        std::function<void()> before;  // with the folder chosen
        std::function<QString()> message;
        PromptIcon icon;
        bool keepsTheCards;
    };
    const Case cases[] = {
        {"folder removed", [&] { fs::remove_all(gone); },
         [&] {
             return "The imported cards could not be saved.\rCannot move to " + qpath(gone / "imported.quidx") +
                    ": No such file or directory.\rCheck that the folder is still there, then try again.";
         },
         PromptIcon::Exclamation, true},
        {"imported cards gone", [&] { fs::remove(tempFile); },
         [&] {
             return "The imported cards could not be saved.\rCannot open " + qpath(tempFile) +
                    ": No such file or directory.\rImport the file again.";
         },
         PromptIcon::Exclamation, false},
        {"name taken", [&] { writeBytes(gone / "imported.quidx", "older"); }, [] { return QString("File already exists"); },
         PromptIcon::Information, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import* import = openImport("abc.crd", cardfileBytes({{"A", "one"}}));
        ASSERT_NE(import, nullptr);
        runImport(*import, "1");
        import->cmdSave->click();
        auto* save = window<quidxImportFileSave>();
        ASSERT_NE(save, nullptr);
        fs::create_directories(gone);
        ASSERT_TRUE(save->Dir1->setPath(qpath(gone)));
        save->txtFileDelete->setText("imported.quidx");
        c.before();
        save->cmdOkay->click();
        Prompt told = onlyPrompt();
        EXPECT_EQ(told.text, c.message());
        EXPECT_EQ(told.title, "Quiddex");
        EXPECT_EQ(told.icon, c.icon);
        EXPECT_TRUE(save->isVisible());
        EXPECT_EQ(fs::exists(tempFile), c.keepsTheCards);
        import->close();
        runDeletes();
        fs::remove_all(gone);
    }
}

// A long file name and a title wider than the one-line box are shortened in the middle as they
// are drawn: "Imported" stays in sight, and no scroll bar covers the title.
TEST_F(ImportTest, LongNamesAndTitlesStayReadable) {
    const std::string name = std::string(51, 'n') + "_end.crd";  // 59 characters
    const std::string title(40, 'W');
    Import* import = openImport(name, cardfileBytes({{title, "text"}}));
    ASSERT_NE(import, nullptr);
    runImport(*import, "1");

    QLabel* caption = import->lblImportFile;
    const QString whole = QString::fromStdString(name) + " Imported";
    EXPECT_EQ(caption->text(), whole);
    EXPECT_EQ(caption->toolTip(), whole);  // drawn shortened, so the tip has it whole
    const QString drawn = fittedCaption(caption->fontMetrics(), caption->contentsRect().width(), "",
                                        QString::fromStdString(name), " Imported");
    EXPECT_TRUE(drawn.endsWith("_end.crd Imported")) << drawn.toStdString();
    EXPECT_LE(caption->fontMetrics().horizontalAdvance(drawn), caption->contentsRect().width());
    EXPECT_TRUE(fittedCaption(caption->fontMetrics(), caption->contentsRect().width(), "File to Import: ",
                              QString::fromStdString(name), "")
                    .startsWith("File to Import: nnn"));

    ASSERT_EQ(import->List1->count(), 1);
    EXPECT_EQ(import->List1->item(0)->text(), QString::fromStdString(title));
    EXPECT_EQ(import->List1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_LE(import->List1->visualItemRect(import->List1->item(0)).width(), import->List1->viewport()->width());
    EXPECT_EQ(import->List1->item(0)->toolTip(), QString::fromStdString(title));

    import->cmdBack->click();
    runDeletes();
    import = openImport("short.crd", cardfileBytes({{"Ann", "text"}}));
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(import->lblImportFile->toolTip(), "");  // a caption that fits is drawn whole
}

// The window's import fills its file in two passes, a block of 512 records at a time; the
// command line writes each card whole in one pass. Over several blocks, the last one partly
// filled, both make the same card file: a classic one in the classic code page, a Unicode one
// in another.
TEST_F(ImportTest, WindowAndCommandLineMakeTheSameFileOverManyBlocks) {
    std::vector<CardfileCard> cards;
    for (int i = 1; i <= 1100; ++i) {
        std::string text = "Text of card " + std::to_string(i) + " " + kStreet;
        if (i % 250 == 0) text += "\r\n" + letters(640);
        cards.push_back({kPetrov + " " + std::to_string(i), text, i % 100 == 0 ? std::string(7, '\x55') : std::string()});
    }
    const std::string leftOut = "1100 cards imported; 11 pictures were left out; 4 texts were cut to 600 characters";
    struct Case {
        int codePage;  // 0: as offered, the classic one
        std::string summary;
    };
    for (const Case& c : {Case{0, leftOut}, Case{1251, leftOut + "; the cards were written as a Unicode card file"}}) {
        SCOPED_TRACE(c.codePage);
        const std::string name = "big" + std::to_string(c.codePage);
        Import* import = openImport(name + ".crd", cardfileBytes(cards));
        ASSERT_NE(import, nullptr);
        if (c.codePage) chooseCodePage(*import, c.codePage);
        runImport(*import, "1100");
        ASSERT_TRUE(import->cmdSave->isEnabled());
        EXPECT_EQ(import->lblSummary->text().toStdString(), c.summary);

        std::vector<std::string> args = {"import", (crdDir / (name + ".crd")).string(), (dir / (name + ".quidx")).string()};
        if (c.codePage) args.insert(args.end(), {"--codepage", std::to_string(c.codePage)});
        std::istringstream in;
        std::ostringstream out, err;
        ASSERT_EQ(runCli(args, in, out, err), 0) << err.str();
        EXPECT_EQ(out.str(), c.summary + "\n");
        EXPECT_TRUE(readBytes(tempFile) == readBytes(dir / (name + ".quidx"))) << "the two imports wrote different bytes";
        EXPECT_EQ(layoutOf(tempFile), c.codePage ? RecordLayout::Unicode : RecordLayout::Classic);
        import->cmdBack->click();
        runDeletes();
    }
}

// The code page choice lists every code page by name, starting at the classic one. Chosen,
// it reads the titles and texts shown, and the cards of another code page than the classic
// one go into a Unicode card file; choosing again reads what is shown again, and cards
// imported in another code page are not offered for saving until imported again.
TEST_F(ImportTest, CodePageChoiceReadsTheFilesLetters) {
    Import* import = openImport("kyiv.crd", cardfileBytes({{kPetrov, "first"}, {kIvanov, kStreet + "\r\n555-0135"}}));
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(import->lblCodePage->text(), "Code page:");
    ASSERT_EQ(import->cboCodePage->count(), static_cast<int>(CodePage::supported().size()));
    for (int i = 0; i < import->cboCodePage->count(); ++i) {
        const CodePage& page = CodePage::get(CodePage::supported()[static_cast<std::size_t>(i)]);
        EXPECT_EQ(import->cboCodePage->itemText(i).toStdString(), page.displayName());
        EXPECT_EQ(import->cboCodePage->itemData(i).toInt(), page.number());
    }
    EXPECT_EQ(import->chosenCodePage().number(), classicCodePage().number());
    ASSERT_NE(classicCodePage().number(), 1251) << "the test needs a desktop of another code page";

    chooseCodePage(*import, 1251);
    runImport(*import, "2");
    EXPECT_EQ(import->List1->item(0)->text(), "Иванов");
    EXPECT_EQ(import->txtFileContents->toPlainText(), "Record  2\n------------------\nУл. Садовая 5\n555-0135\n\n");
    const QString summary = "2 cards imported; the cards were written as a Unicode card file";
    EXPECT_EQ(import->lblSummary->text(), summary);
    EXPECT_TRUE(import->cmdSave->isEnabled());
    expectUnicodeCards(tempFile, {{"Петров", "first"}, {"Иванов", "Ул. Садовая 5\r\n555-0135"}});

    chooseCodePage(*import, 1252);
    EXPECT_EQ(import->List1->item(0)->text(), "Èâàíîâ");
    EXPECT_EQ(import->txtFileContents->toPlainText(), "Record  2\n------------------\nÓë. Ñàäîâàÿ 5\n555-0135\n\n");
    EXPECT_FALSE(import->cmdSave->isEnabled());
    EXPECT_EQ(import->lblSummary->text(), "The cards were imported in Windows-1251 (Cyrillic); import them again to save "
                                          "them in Windows-1252 (Western)");
    chooseCodePage(*import, 1251);
    EXPECT_EQ(import->List1->item(0)->text(), "Иванов");
    EXPECT_TRUE(import->cmdSave->isEnabled());
    EXPECT_EQ(import->lblSummary->text(), summary);

    // Cleared, nothing comes back when another code page is chosen.
    import->cmdCancel->click();
    chooseCodePage(*import, 1250);
    EXPECT_EQ(import->List1->count(), 0);
    EXPECT_EQ(import->txtFileContents->toPlainText(), "");
    EXPECT_EQ(import->lblSummary->text(), "");
    EXPECT_FALSE(import->cmdSave->isEnabled());
}

// A classic file when the Cardfile file's code page is the classic one (the desktop's, or the
// one chosen under Options) and new files are not Unicode: its bytes pass as they came. Any
// other way, a Unicode card file in the chosen code page.
TEST_F(ImportTest, CodePageAndSettingDecideTheCardFilesLayout) {
    struct Case {
        const char* name;
        const char* optionsCodePage;  // Options > Code Page of Classic Files; none: the language's
        bool newFilesUnicode;
        int chosen;  // in the import window; 0: as offered
        const std::vector<Card>* unicodeCards;  // none: a classic file of the bytes as they came
    };
    const std::vector<Card> cyrillic = {{"Петров", "first"}, {"Иванов", "Ул. Садовая 5"}};
    const std::vector<Card> western = {{"Ïåòðîâ", "first"}, {"Èâàíîâ", "Óë. Ñàäîâàÿ 5"}};
    const Case cases[] = {
        {"the language's code page", nullptr, false, 0, nullptr},
        {"1251 chosen on a Western desktop", nullptr, false, 1251, &cyrillic},
        {"new files Unicode", nullptr, true, 0, &western},
        {"1251 classic, offered", "mnuCodePage1251", false, 0, nullptr},
        {"1251 classic, 1252 chosen", "mnuCodePage1251", false, 1252, &western},
    };
    const std::vector<CardfileCard> cards = {{kPetrov, "first"}, {kIvanov, kStreet}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        action(c.optionsCodePage ? c.optionsCodePage : "mnuCodePage0")->trigger();
        if (action("mnuNewFilesUnicode")->isChecked() != c.newFilesUnicode) action("mnuNewFilesUnicode")->trigger();
        Import* import = openImport("kyiv.crd", cardfileBytes(cards));
        ASSERT_NE(import, nullptr);
        EXPECT_EQ(import->chosenCodePage().number(), classicCodePage().number());
        if (c.chosen) chooseCodePage(*import, c.chosen);
        runImport(*import, "2");
        ASSERT_TRUE(import->cmdSave->isEnabled());
        if (c.unicodeCards) {
            EXPECT_EQ(import->List1->item(0)->text().toStdString(), c.unicodeCards->back().title);
            EXPECT_TRUE(import->lblSummary->text().endsWith("; the cards were written as a Unicode card file"));
            expectUnicodeCards(tempFile, *c.unicodeCards);
        } else {
            EXPECT_EQ(import->lblSummary->text(), "2 cards imported");
            EXPECT_TRUE(readBytes(tempFile) == cardFileBytes({{kPetrov, "first"}, {kIvanov, kStreet}}))
                << "the bytes did not pass as they came";
        }
        import->cmdBack->click();
        runDeletes();
    }
    action("mnuCodePage0")->trigger();
}

// The manual import asks about the pieces and shows them in the chosen code page, and stores
// them as contents of a Unicode card file.
TEST_F(ImportTest, ManualImportReadsTheChosenCodePage) {
    const std::string bytes = cardfileBytes({{"Ann", "\xC8\xE2\xE0"}, {"Bob", kStreet}});  // "Ива"
    Import* import = openImport("kyiv.crd", bytes);
    ASSERT_NE(import, nullptr);
    import->cmdManImport->show();
    import->PicLogo->hide();
    chooseCodePage(*import, 1251);
    prompter.answerInput(QStringLiteral("2"));
    prompter.answer(PromptAnswer::Yes);
    import->cmdManImport->click();
    auto shown = prompter.take();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "Is the follwing text a valid record\r\rStarting here>Ива<Ending here");
    EXPECT_EQ(import->txtFileContents->toPlainText(), "\nRecord  2\n--------------\nУл. Садовая 5\n\n\n");
    EXPECT_EQ(import->lblSummary->text(), "2 cards imported; the cards were written as a Unicode card file");
    expectUnicodeCards(tempFile, {{"Ann", "Ива"}, {"Bob", "Ул. Садовая 5"}});

    chooseCodePage(*import, 1252);
    EXPECT_EQ(import->txtFileContents->toPlainText(), "\nRecord  2\n--------------\nÓë. Ñàäîâàÿ 5\n\n\n");
}

// The code page choice sits below the contents box, clear of every other control, and every
// text shows whole: the label, the longest code page name, and the longest closing lines.
TEST_F(ImportTest, CodePageChoiceFitsTheWindow) {
    Import* import = openImport("abc.crd", cardfileBytes({{"A", "one"}}));
    ASSERT_NE(import, nullptr);
    for (QWidget* choice : {static_cast<QWidget*>(import->lblCodePage), static_cast<QWidget*>(import->cboCodePage)}) {
        EXPECT_TRUE(import->rect().contains(choice->geometry())) << choice->objectName().toStdString();
        for (QWidget* other : import->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == import->lblCodePage || other == import->cboCodePage || other->isWindow()) continue;
            EXPECT_FALSE(choice->geometry().intersects(other->geometry()))
                << choice->objectName().toStdString() << " overlaps " << other->objectName().toStdString();
        }
    }
    EXPECT_LE(import->lblCodePage->sizeHint().width(), import->lblCodePage->width());
    EXPECT_LE(import->lblCodePage->sizeHint().height(), import->lblCodePage->height());
    EXPECT_LE(import->cboCodePage->sizeHint().width(), import->cboCodePage->width());
    EXPECT_LE(import->cboCodePage->sizeHint().height(), import->cboCodePage->height());
    for (const char* line :
         {"32767 of 65535 cards imported; 32767 embedded objects were left out; 32767 texts were cut to 600 "
          "characters; the cards were written as a Unicode card file",
          "32767 cards imported; 32767 cards were given no text; 32767 texts were cut to 600 characters; the cards "
          "were written as a Unicode card file",
          "The cards were imported in Windows-1250 (Central European); import them again to save them in "
          "Windows-1258 (Vietnamese)"}) {
        import->lblSummary->setText(line);
        EXPECT_LE(import->lblSummary->heightForWidth(import->lblSummary->width()), import->lblSummary->height())
            << line;
    }
}

}  // namespace
}  // namespace quiddex::testing
