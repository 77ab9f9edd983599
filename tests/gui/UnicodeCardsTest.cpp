// Card text beyond what a classic card file can hold, in the main window and the windows that
// read its file: the question that offers a Unicode card file on every way text goes in, leaving
// unattended, File > Convert to Unicode, the Options items for Unicode and the code page, and
// search, print, export and the dialer on Unicode card files.

#include "FileWindowsFixture.h"

#include "app/TerminationSignals.h"
#include "cardstore/CardFile.h"
#include "cardstore/CardText.h"
#include "cardstore/LegacyCardFile.h"
#include "ui/common/PictureButton.h"
#include "ui/common/TextBridge.h"
#include "ui/export/PrintCommands.h"
#include "ui/search/Search.h"

#include <QCheckBox>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <functional>
#include <utility>

namespace quiddex::testing {
namespace {

// Windows-1252, the code page of the tests' locale, holds "ó" but none of the others.
const QString kTyped = QStringLiteral("Łódź 李 😀");
const QString kNamed = QStringLiteral("\"Ł\" \"ź\" \"李\" \"😀\"");

using StoredText = std::pair<std::string, std::string>;  // title, contents (CR LF)

// Every card of a file of either layout, as UTF-8 text.
std::vector<StoredText> cardsIn(const fs::path& file) {
    std::vector<StoredText> cards;
    for (int n = 1, count = CountCards(file); n <= count; ++n) {
        const StoredCard card = readRecord(file, n);
        cards.emplace_back(titleText(card), contentsText(card));
    }
    return cards;
}

std::string utf8(const QString& text) { return text.toStdString(); }

class UnicodeCardsTest : public FileWindowsFixture {
protected:
    void TearDown() override {
        FileWindowsFixture::TearDown();
        setClassicCodePage(0);
    }

    // A Unicode card file of these cards (UTF-8 titles and contents) made the default file.
    fs::path unicodeDefaultFile(const std::vector<Card>& cards) {
        const fs::path file = dir / "cards.quidx";
        writeBytes(file, unicodeFileBytes(cards));
        setSetting("DefaultFile", file.string());
        return file;
    }

    void click(const char* buttonName) { QTest::mouseClick(main().button(QLatin1String(buttonName)), Qt::LeftButton); }

    // The listed titles without their blanks.
    QStringList bareTitles() {
        QStringList titles;
        for (const QString& t : listedTitles()) titles << quiddex::trimTrailingBlanks(t);
        return titles;
    }

    // The question that names what a classic file cannot hold.
    void expectConversionOffered(const Prompt& p) {
        EXPECT_EQ(p.title, "Quiddex");
        EXPECT_EQ(p.icon, PromptIcon::Question);
        EXPECT_EQ(p.buttons, PromptButtons::YesNo);
        EXPECT_TRUE(p.text.contains(kNamed)) << p.text.toStdString();
        EXPECT_TRUE(p.text.contains("Windows-1252")) << p.text.toStdString();
        EXPECT_TRUE(p.text.contains("cards.bak")) << p.text.toStdString();
    }

    // Card `number` is shown and marked in the list, and the status line says so.
    void expectShown(int number, int count, const QString& title) {
        EXPECT_EQ(main().mode(), EditMode::Browsing);
        EXPECT_EQ(state().CurrentCard, number);
        EXPECT_EQ(List1()->currentIndex().row(), number - 1);
        EXPECT_EQ(txtName()->text(), title);
        EXPECT_EQ(lblViewing()->text(), main().viewingText(count));
    }
};

// A classic file whose order changes on conversion: the code page's upper case puts "Éva"
// after "Zed", the Unicode title order puts it between.
const std::vector<Card> kClassicCards{{"Ann", "old"}, {"Zed", "old"}, {"\xC9va", "old"}};

enum class Route { SaveButton, EnterInTitle, WriteBack, EditTitle, Paste };

const char* const kTypedUtf8 = "Łódź 李 😀";  // kTyped as stored

struct RouteCase {
    const char* name;
    Route route;
    EditMode whileKept;              // the mode after No
    std::vector<StoredText> stored;  // the file's cards after Yes
    const char* shown;               // the title in the boxes after No, of the card shown after Yes
};

void PrintTo(const RouteCase& c, std::ostream* out) { *out << c.name; }

class TextBeyondTheCodePageTest : public UnicodeCardsTest, public ::testing::WithParamInterface<RouteCase> {
protected:
    fs::path file;
    std::string original;

    void SetUp() override {
        UnicodeCardsTest::SetUp();
        file = launchWith(kClassicCards);
        original = readBytes(file);
    }

    // Puts the text into the boxes as the route does, up to the step that stores it.
    void typeIn() {
        const Route route = GetParam().route;
        if (route == Route::SaveButton || route == Route::EnterInTitle) {
            main().AddCard();
            txtName()->setText(kTyped);
            txtComments()->setPlainText(kTyped);
            return;
        }
        main().showCard(3);
        ASSERT_EQ(txtName()->text(), "Éva");
        if (route == Route::EditTitle) {
            main().EditTitle();
            txtName()->setText(kTyped);
        } else if (route == Route::WriteBack) {
            txtComments()->setPlainText(kTyped);
        } else {
            clipboard.setText(kTyped);
            txtComments()->selectAll();
        }
    }

    void store() {
        switch (GetParam().route) {
            case Route::SaveButton:
            case Route::EditTitle: click("picSave"); break;
            case Route::EnterInTitle: QTest::keyClick(txtName(), Qt::Key_Return); break;
            case Route::WriteBack: leaveContentsBox(); break;
            case Route::Paste: action("mnuPaste")->trigger(); break;
        }
    }

    QString shownTitle() const { return QString::fromUtf8(GetParam().shown); }
    // The text of the card in the boxes, the same before and after Yes.
    QString shownContents() const {
        for (const StoredText& card : GetParam().stored)
            if (card.first == GetParam().shown) return QString::fromStdString(card.second);
        return {};
    }
};

TEST_P(TextBeyondTheCodePageTest, NoKeepsTheCardInTheBoxesAndTheFileAsItWas) {
    typeIn();
    const std::string before = readBytes(file);
    prompter.answer(PromptAnswer::No);
    store();

    expectConversionOffered(onlyPrompt());
    EXPECT_EQ(readBytes(file), before);
    EXPECT_FALSE(fs::exists(dir / "cards.bak"));
    EXPECT_EQ(txtName()->text(), shownTitle());
    EXPECT_EQ(txtComments()->toPlainText(), shownContents());
    EXPECT_EQ(main().mode(), GetParam().whileKept);

    // A card being added or retitled is still that: Cancel leaves the file as it was at first.
    if (main().mode() != EditMode::Browsing) {
        main().CancelEdit(quidxmain::CancelForm::Toolbar);
        EXPECT_EQ(readBytes(file), original);
    }
}

TEST_P(TextBeyondTheCodePageTest, YesConvertsTheFileAndStoresTheCardWhole) {
    typeIn();
    const std::string before = readBytes(file);
    prompter.answer(PromptAnswer::Yes);
    store();

    expectConversionOffered(onlyPrompt());
    EXPECT_EQ(readBytes(dir / "cards.bak"), before);
    EXPECT_EQ(layoutOf(file), RecordLayout::Unicode);
    const std::vector<StoredText>& stored = GetParam().stored;
    EXPECT_EQ(cardsIn(file), stored);

    // The list in the Unicode title order, the card shown at its new place.
    QStringList listed;
    for (const StoredText& card : stored) listed << QString::fromStdString(card.first);
    EXPECT_EQ(bareTitles(), listed);
    expectShown(static_cast<int>(listed.indexOf(shownTitle())) + 1, static_cast<int>(listed.size()), shownTitle());
    EXPECT_EQ(txtComments()->toPlainText(), shownContents());
}

INSTANTIATE_TEST_SUITE_P(
    Routes, TextBeyondTheCodePageTest,
    ::testing::Values(
        RouteCase{"SaveButton", Route::SaveButton, EditMode::Adding,
                  {{"Ann", "old"}, {"Éva", "old"}, {kTypedUtf8, kTypedUtf8}, {"Zed", "old"}}, kTypedUtf8},
        RouteCase{"EnterInTheTitleBox", Route::EnterInTitle, EditMode::Adding,
                  {{"Ann", "old"}, {"Éva", "old"}, {kTypedUtf8, kTypedUtf8}, {"Zed", "old"}}, kTypedUtf8},
        RouteCase{"WriteBackOnLeavingTheTextBox", Route::WriteBack, EditMode::Browsing,
                  {{"Ann", "old"}, {"Éva", kTypedUtf8}, {"Zed", "old"}}, "Éva"},
        RouteCase{"EditTitle", Route::EditTitle, EditMode::Retitling,
                  {{"Ann", "old"}, {kTypedUtf8, "old"}, {"Zed", "old"}}, kTypedUtf8},
        RouteCase{"Paste", Route::Paste, EditMode::Browsing,
                  {{"Ann", "old"}, {"Éva", kTypedUtf8}, {"Zed", "old"}}, "Éva"}),
    [](const auto& info) { return std::string(info.param.name); });

// Edits kept from a conversion stay in the boxes: choosing another card, closing the file, a
// recent file or leaving does not replace them, and the file stays as it was.
TEST_F(UnicodeCardsTest, EditsKeptWithNoAreNotReplacedByAnotherCardAFileOrTheEnd) {
    const fs::path file = launchWith(kClassicCards);
    main().showCard(1);
    const std::string before = readBytes(file);
    txtComments()->setPlainText(kTyped);
    prompter.answer(PromptAnswer::No);
    leaveContentsBox();
    ASSERT_TRUE(main().holdsEditsKeptFromFile());

    onlyPrompt();
    struct Attempt {
        const char* what;
        std::function<void()> run;
        bool asksAgain;  // it writes the card back first, which asks again
    };
    const std::vector<Attempt> attempts{
        {"another title", [&] { main().selectListRow(1); }, false},
        {"File > Close", [&] { action("mnuClose")->trigger(); }, true},
        {"a recent file", [&] { action("mnuPrevFile1")->trigger(); }, false},
        {"File > Exit", [&] { main().Exit(); }, true},
    };
    for (const auto& [what, attempt, asksAgain] : attempts) {
        if (asksAgain) prompter.answer(PromptAnswer::No);
        attempt();
        EXPECT_EQ(prompter.take().size(), asksAgain ? 1u : 0u) << what;
        EXPECT_EQ(txtName()->text(), "Ann") << what;
        EXPECT_EQ(txtComments()->toPlainText(), kTyped) << what;
        EXPECT_EQ(state().CurrentCard, 1) << what;
        EXPECT_EQ(List1()->currentIndex().row(), 0) << what;
        EXPECT_FALSE(programEnded) << what;
        EXPECT_EQ(readBytes(file), before) << what;
    }

    // Once the text fits the file, it goes in and the window moves on as usual.
    txtComments()->setPlainText(QStringLiteral("fits"));
    leaveContentsBox();
    EXPECT_FALSE(main().holdsEditsKeptFromFile());
    main().selectListRow(1);
    EXPECT_EQ(txtName()->text(), "Zed");
    EXPECT_EQ(cardsIn(file)[0], StoredText("Ann", "fits"));
}

TEST_F(UnicodeCardsTest, AnEmptyFileTakesTheCardInTheUnicodeLayoutWithoutABackup) {
    const fs::path file = launchWith({});
    main().AddCard();
    txtName()->setText(kTyped);
    txtComments()->setPlainText("text");
    prompter.answer(PromptAnswer::Yes);
    click("picSave");

    // No cards, nothing to keep: the question promises no ".bak".
    const QString question = onlyPrompt().text;
    EXPECT_TRUE(question.contains(kNamed)) << question.toStdString();
    EXPECT_FALSE(question.contains(".bak")) << question.toStdString();
    EXPECT_EQ(layoutOf(file), RecordLayout::Unicode);
    EXPECT_EQ(cardsIn(file), (std::vector<StoredText>{{utf8(kTyped), "text"}}));
    EXPECT_FALSE(fs::exists(dir / "cards.bak"));
    expectShown(1, 1, kTyped);
}

// Nobody is there to answer: nothing is stored with '?', nothing converted, and standard error
// says why.
TEST_F(UnicodeCardsTest, LeavingUnattendedWritesNothingLossyAndConvertsNothing) {
    const fs::path file = defaultFile(kClassicCards);
    const std::string before = readBytes(file);
    enum class Boxes { NewCard, ShownCard, RetitledCard };
    for (Boxes boxes : {Boxes::NewCard, Boxes::ShownCard, Boxes::RetitledCard}) {
        SCOPED_TRACE(boxes == Boxes::NewCard     ? "a new card typed"
                     : boxes == Boxes::ShownCard ? "a card shown"
                                                 : "a card retitled");
        app = std::make_unique<App>(*settings, prompter, os);
        app->onEndProgram = [this] { programEnded = true; };
        programEnded = false;
        ASSERT_TRUE(start());
        TerminationSignals endOnSignals([this] { app->endUnattended(); });
        if (boxes == Boxes::NewCard) {
            main().AddCard();
            txtName()->setText(kTyped);
        } else {
            main().showCard(1);
        }
        if (boxes == Boxes::RetitledCard) {
            // It goes back under its old title, and as it was when its text cannot go with it.
            main().EditTitle();
            txtName()->setText(kTyped);
        }
        txtComments()->setPlainText(kTyped);

        ::testing::internal::CaptureStderr();
        ASSERT_EQ(::raise(SIGTERM), 0);
        EXPECT_TRUE(QTest::qWaitFor([this] { return programEnded; }));
        const std::string said = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(readBytes(file), before);
        EXPECT_FALSE(fs::exists(dir / "cards.bak"));
        EXPECT_NE(said.find(utf8(kNamed)), std::string::npos) << said;
        EXPECT_TRUE(prompter.take().empty()) << "a box was shown";
    }
}

TEST_F(UnicodeCardsTest, ConvertToUnicodeAsksThenKeepsTheShownCardShown) {
    const fs::path file = launchWith(kClassicCards);
    const std::string before = readBytes(file);
    main().showCard(3);

    prompter.answer(PromptAnswer::No);
    action("mnuConvertUnicode")->trigger();
    Prompt p = onlyPrompt();
    EXPECT_EQ(p.icon, PromptIcon::Question);
    EXPECT_TRUE(p.text.startsWith("Convert cards.quidx to a Unicode card file")) << p.text.toStdString();
    EXPECT_TRUE(p.text.contains("kept as cards.bak")) << p.text.toStdString();
    EXPECT_EQ(readBytes(file), before);
    EXPECT_FALSE(fs::exists(dir / "cards.bak"));

    prompter.answer(PromptAnswer::Yes);
    action("mnuConvertUnicode")->trigger();
    onlyPrompt();
    EXPECT_EQ(readBytes(dir / "cards.bak"), before);
    EXPECT_EQ(cardsIn(file), (std::vector<StoredText>{{"Ann", "old"}, {"Éva", "old"}, {"Zed", "old"}}));
    // Listed as a classic file's titles are: 64 characters with their blanks.
    EXPECT_EQ(listedTitles(), (QStringList{padded("Ann"), padded("Éva"), padded("Zed")}));
    expectShown(2, 3, QStringLiteral("Éva"));

    // A Unicode file says so and stays as it is.
    const std::string converted = readBytes(file);
    action("mnuConvertUnicode")->trigger();
    EXPECT_EQ(onlyPrompt().text, "This card file is a Unicode card file already.");
    EXPECT_EQ(readBytes(file), converted);
}

// Edits the file cannot hold yet go in once it is converted: one question, not two.
TEST_F(UnicodeCardsTest, ConvertToUnicodeTakesTheShownCardsEditsAlong) {
    const fs::path file = launchWith(kClassicCards);
    main().showCard(3);
    txtComments()->setPlainText(kTyped);
    prompter.answer(PromptAnswer::Yes);
    action("mnuConvertUnicode")->trigger();

    EXPECT_TRUE(onlyPrompt().text.startsWith("Convert cards.quidx to a Unicode card file"));
    EXPECT_EQ(cardsIn(file), (std::vector<StoredText>{{"Ann", "old"}, {"Éva", utf8(kTyped)}, {"Zed", "old"}}));
    expectShown(2, 3, QStringLiteral("Éva"));
}

TEST_F(UnicodeCardsTest, ConvertToUnicodeWhileANewCardIsTypedKeepsItBeingAdded) {
    const fs::path file = launchWith(kClassicCards);
    main().showCard(1);
    main().AddCard();
    txtName()->setText(kTyped);
    prompter.answer(PromptAnswer::Yes);
    action("mnuConvertUnicode")->trigger();
    onlyPrompt();

    EXPECT_EQ(layoutOf(file), RecordLayout::Unicode);
    EXPECT_EQ(main().mode(), EditMode::Adding);
    EXPECT_EQ(lblViewing()->text(), "Adding Card");
    EXPECT_EQ(txtName()->text(), kTyped);
    EXPECT_FALSE(List1()->currentIndex().isValid());

    click("picSave");  // the Unicode file holds it without a question
    EXPECT_EQ(bareTitles(), (QStringList{"Ann", "Éva", kTyped, "Zed"}));
    expectShown(3, 4, kTyped);
}

TEST_F(UnicodeCardsTest, ConvertToUnicodeOfAnEmptyFileExplains) {
    const fs::path file = launchWith({});
    action("mnuConvertUnicode")->trigger();
    const Prompt p = onlyPrompt();
    EXPECT_EQ(p.buttons, PromptButtons::Ok);
    EXPECT_TRUE(p.text.startsWith("This card file holds no cards yet.")) << p.text.toStdString();
    EXPECT_TRUE(p.text.contains("Unicode for New Files")) << p.text.toStdString();
    EXPECT_EQ(readBytes(file), "");
}

TEST_F(UnicodeCardsTest, UnicodeForNewFilesFollowsTheSettingAndMakesTheFirstCardUnicode) {
    const fs::path file = launchWith({});
    QMenu* options = main().menu(QStringLiteral("mnuOptions"));
    QAction* item = action("mnuNewFilesUnicode");
    emit options->aboutToShow();
    EXPECT_FALSE(item->isChecked());
    setSetting("NewFilesUnicode", "True");
    emit options->aboutToShow();
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_EQ(setting("NewFilesUnicode"), "False");
    item->trigger();
    EXPECT_EQ(setting("NewFilesUnicode"), "True");

    main().AddCard();
    txtName()->setText("Ann");
    click("picSave");
    EXPECT_EQ(layoutOf(file), RecordLayout::Unicode);
    EXPECT_EQ(cardsIn(file), (std::vector<StoredText>{{"Ann", ""}}));
}

TEST_F(UnicodeCardsTest, ChoosingACodePageWritesTheShownCardBackFirstThenReadsInTheNewOne) {
    // "Анна" / "Привет" in Windows-1251 bytes, which Windows-1252 shows as Latin letters.
    const fs::path file = launchWith({{"\xC0\xED\xED\xE0", "\xCF\xF0\xE8\xE2\xE5\xF2"}, {"Bob", "old"}});
    main().showCard(1);
    ASSERT_EQ(txtName()->text(), "Àííà");
    txtComments()->setPlainText("café");

    emit main().menu(QStringLiteral("mnuOptions"))->aboutToShow();
    EXPECT_TRUE(action("mnuCodePage0")->isChecked());
    action("mnuCodePage1251")->trigger();

    // Written in Windows-1252, where "é" is byte E9; in Windows-1251 that byte is "й".
    EXPECT_EQ(readRecord(file, 1).contents().substr(0, 4), EncodeText("caf\xE9"));
    EXPECT_EQ(setting("CodePage"), "1251");
    EXPECT_EQ(bareTitles(), (QStringList{"Анна", "Bob"}));
    expectShown(1, 2, QStringLiteral("Анна"));
    EXPECT_EQ(txtComments()->toPlainText(), "cafй");
    emit main().menu(QStringLiteral("mnuOptions"))->aboutToShow();
    EXPECT_TRUE(action("mnuCodePage1251")->isChecked());
    EXPECT_FALSE(action("mnuCodePage0")->isChecked());

    action("mnuCodePage0")->trigger();
    EXPECT_EQ(setting("CodePage"), "");
    EXPECT_EQ(txtName()->text(), "Àííà");
}

// What would be lost to a card read again in the new code page keeps the old one.
TEST_F(UnicodeCardsTest, ChoosingACodePageKeepsTextThatIsInNoFileYet) {
    const fs::path file = launchWith({{"Ann", "old"}, {"Bob", "old"}});
    const std::string before = readBytes(file);

    // Edits the file cannot hold, kept from a conversion: the code page stays.
    main().showCard(1);
    txtComments()->setPlainText(kTyped);
    prompter.answer(PromptAnswer::No);
    action("mnuCodePage1251")->trigger();
    expectConversionOffered(onlyPrompt());
    EXPECT_EQ(setting("CodePage"), "");
    EXPECT_EQ(classicCodePage().number(), 1252);
    EXPECT_EQ(txtComments()->toPlainText(), kTyped);
    EXPECT_EQ(readBytes(file), before);

    // A new card being typed stays in the boxes, still being added.
    main().AddCard();
    txtName()->setText("Cy");
    txtComments()->setPlainText("typed");
    action("mnuCodePage1251")->trigger();
    EXPECT_EQ(setting("CodePage"), "1251");
    EXPECT_EQ(main().mode(), EditMode::Adding);
    EXPECT_EQ(txtName()->text(), "Cy");
    EXPECT_EQ(txtComments()->toPlainText(), "typed");
    EXPECT_EQ(lblViewing()->text(), "Adding Card");
    click("picSave");
    EXPECT_EQ(titlesOf(file), (std::vector<std::string>{"Ann", "Bob", "Cy"}));
}

// The new items take letters no other item of their menu has, so their keys reach them.
TEST_F(UnicodeCardsTest, EveryMenuItemHasAnAccessKeyOfItsOwn) {
    launch();
    for (const QMenu* menu : main().findChildren<QMenu*>()) {
        QMap<QChar, QString> taken;
        for (const QAction* item : menu->actions()) {
            const QString caption = item->text();
            const qsizetype at = caption.indexOf(QLatin1Char('&'));
            if (at < 0 || at + 1 >= caption.size()) continue;
            const QChar key = caption[at + 1].toLower();
            EXPECT_FALSE(taken.contains(key)) << menu->objectName().toStdString() << ": " << caption.toStdString()
                                              << " and " << taken.value(key).toStdString();
            taken.insert(key, caption);
        }
    }
}

// Search, print, export and the dialer read a Unicode file's text as UTF-8.
class UnicodeReadersTest : public UnicodeCardsTest {
protected:
    Search* find(const QString& needle, bool titles, bool matchCase) {
        if (!main().searchWindow()) action("mnuSearch")->trigger();
        Search* w = main().searchWindow();
        EXPECT_NE(w, nullptr);
        if (!w) return nullptr;
        w->txtSearchFor->setText(needle);
        (titles ? w->optTitles : w->optContent)->setChecked(true);
        w->chkMatchCase->setChecked(matchCase);
        QTest::mouseClick(w->cmdFind, Qt::LeftButton);
        return w;
    }
    void expectNoMatch() {
        EXPECT_EQ(onlyPrompt().text, "No matches found");
        EXPECT_EQ(main().searchWindow(), nullptr);
    }
};

TEST_F(UnicodeReadersTest, SearchFoldsCaseFullyInAUnicodeFile) {
    unicodeDefaultFile({{"Ann", "Hauptstraße 1"}, {"STRASSE", "x"}});
    launch();
    struct Case {
        bool titles;
        const char* needle;
        bool matchCase;
        int found;  // 0: none
    };
    for (const Case& c : {Case{true, "straße", false, 2}, Case{true, "straße", true, 0},
                          Case{false, "HAUPTSTRASSE", false, 1}, Case{false, "HAUPTSTRASSE", true, 0}}) {
        SCOPED_TRACE(std::string(c.titles ? "titles: " : "contents: ") + c.needle +
                     (c.matchCase ? ", Match Case" : ""));
        if (main().searchWindow()) main().searchWindow()->close();
        find(QString::fromUtf8(c.needle), c.titles, c.matchCase);
        if (c.found == 0) {
            expectNoMatch();
        } else {
            EXPECT_EQ(state().CurrentCard, c.found);
            main().searchWindow()->close();
        }
    }
}

TEST_F(UnicodeReadersTest, SearchForWhatTheCodePageCannotHoldFindsNothingInAClassicFile) {
    launchWith({{"Ann", "who?"}, {"B?b", "?"}});
    find(QStringLiteral("李"), false, false);
    expectNoMatch();
    find(QStringLiteral("李"), true, true);
    expectNoMatch();
    EXPECT_EQ(state().CurrentCard, 0);
}

class UnicodePrintTest : public UnicodeReadersTest {
protected:
    void SetUp() override {
        UnicodeReadersTest::SetUp();
        printed = dir / "printer.out";
        setSetting("PrinterPort", printed.string());
    }
    void printWith(const char* entry) {
        PrintCommands& commands = main().printCommands();
        QSignalSpy ended(&commands, &PrintCommands::printEnded);
        emit main().menu(QStringLiteral("mnuFile"))->aboutToShow();
        action(entry)->trigger();
        ASSERT_TRUE(ended.wait(10000));
    }
    fs::path printed;
};

// What a Unicode file's print and export write: UTF-8, with a blank for each blank unit of the
// field (QString counts the same UTF-16 units, an emoji two).
std::string paddedText(const QString& text, int units) {
    return utf8(text) + std::string(static_cast<std::size_t>(units - text.size()), ' ');
}

const QString kCardTitle = QStringLiteral("Łódź");
const QString kCardText = QStringLiteral("李 😀\r\nЖ 555-1234");

TEST_F(UnicodePrintTest, PrintsSendUtf8) {
    const fs::path file = unicodeDefaultFile({{utf8(kCardTitle), utf8(kCardText)}});
    launch();
    main().showCard(1);

    printWith("mnuPrintCurrentCard");
    const std::string separator = std::string(30, '-') + "\r\n";
    const std::string eject = "\x1b&l0H\r\n";
    EXPECT_EQ(readBytes(printed), file.string() + "\r\n\r\n" + utf8(kCardTitle) + "\r\n" + separator +
                                      utf8(kCardText) + "\r\n \r\n" + eject);

    prompter.answer(PromptAnswer::No);
    printWith("mnuPrintAll");
    onlyPrompt();
    EXPECT_EQ(readBytes(printed), paddedText(kCardTitle, 64) + "\r\n" + separator + paddedText(kCardText, 600) +
                                      "\r\n \r\n" + std::string(29, '*') + " \r\n \r\n" + eject);
}

TEST_F(UnicodeReadersTest, ExportWritesUtf8) {
    unicodeDefaultFile({{utf8(kCardTitle), utf8(kCardText)}});
    launch();
    prompter.answerInput(QStringLiteral("out"));
    action("mnuExport")->trigger();
    EXPECT_EQ(prompter.take().size(), 2u);  // the name, then where it went
    EXPECT_EQ(readBytes(programDir / "out.txt"),
              paddedText(kCardTitle, 64) + "\r\n" + paddedText(kCardText, 600) + "\r\n\r\n");
}

TEST_F(UnicodeReadersTest, TheDialerReadsTheNumberFromTheFirstLine) {
    unicodeDefaultFile({{"Анна", "Тел. 555-1234, ещё\r\n999-8888"}});
    launch();
    main().showCard(1);
    setSetting("ComPort", "1");
    prompter.answer(PromptAnswer::No);
    QTest::mouseClick(main().button(QStringLiteral("picModem")), Qt::LeftButton);
    EXPECT_EQ(onlyPrompt().text, "Dial   5551234");
}

}  // namespace
}  // namespace quiddex::testing
