#pragma once
// A whole program for one window test: settings in a temporary folder, a scripted prompter,
// a chosen operating-system version, a clipboard of its own, and the start-up run on demand.

#include "ScriptedPrompter.h"
#include "fixtures/TestFiles.h"

#include "app/App.h"
#include "platform/OsVersion.h"
#include "settings/SettingsStore.h"
#include "ui/common/Clipboard.h"
#include "ui/export/PrintDialogs.h"
#include "app/quidxPWenter.h"
#include "ui/main/TitleListModel.h"
#include "ui/main/quidxmain.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QTest>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include "ui/main/TitleListView.h"
#include <QPlainTextEdit>
#include <QPrinter>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace quiddex::testing {

class FakeOsVersion : public OsVersion {
public:
    OsVersionNumber version{6, 1};
    OsVersionNumber query() const override { return version; }
};

// A clipboard the test can see into; it may hold a picture, which has no text.
class FakeClipboard : public Clipboard {
public:
    void clear() override {
        held.clear();
        holdsPicture = false;
        ++clears;
    }
    void setText(const QString& text) override {
        held = text;
        holdsPicture = false;
    }
    QString text() const override { return holdsPicture ? QString() : held; }

    QString held;
    bool holdsPicture = false;
    int clears = 0;
};

// The print dialogs answered as a test scripts them: the print dialog prints to a PDF file in
// the layout asked for, or is cancelled when no file is given; the page set-up takes the set-up
// given, or is cancelled.
class ScriptedPrintDialogs : public PrintDialogs {
public:
    bool choosePrinter(QPrinter& printer, PrintChoices& choices, QWidget*) override {
        ++printDialogsShown;
        shownLayout = choices.layout;
        if (pdf.empty()) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        if (layout) choices.layout = *layout;
        if (sheet) choices.sheet = *sheet;
        if (pages) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(pages->first, pages->second);
        }
        return true;
    }
    bool choosePageSetup(QPageLayout& pageSetup, QWidget*) override {
        if (!pageSetupAnswer) return false;
        pageSetup = *pageSetupAnswer;
        return true;
    }

    fs::path pdf;
    std::optional<PrintLayout> layout;
    std::optional<LabelSheet> sheet;
    std::optional<std::pair<int, int>> pages;  // a page range, from 1
    std::optional<QPageLayout> pageSetupAnswer;
    int printDialogsShown = 0;
    std::optional<PrintLayout> shownLayout;
};

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        settings = std::make_unique<IniSettingsStore>(dir / "settings.ini");
        app = std::make_unique<App>(*settings, prompter, os);
        app->onEndProgram = [this] { programEnded = true; };
        app->useClipboard(clipboard);
        app->usePrintDialogs(printDialogs);
    }

    void TearDown() override {
        EXPECT_TRUE(prompter.allAnswersUsed()) << "scripted answers left unused";
        for (const Prompt& p : prompter.prompts)
            ADD_FAILURE() << "unexpected prompt: " << p.text.toStdString();
    }

    // The one prompt expected since the last look.
    Prompt onlyPrompt() {
        auto shown = prompter.take();
        EXPECT_EQ(shown.size(), 1u);
        return shown.empty() ? Prompt{} : shown.front();
    }

    void setSetting(const std::string& key, const std::string& value) {
        settings->StoreSetting("Penwick", "quidxOptions", key, value);
    }
    std::string setting(const std::string& key) {
        return settings->FetchSetting("Penwick", "quidxOptions", key);
    }

    // Runs the start-up; returns what the first window's load returned.
    // A splash screen closes at the event loop's next turn; start-up goes on after it.
    bool start() {
        prompt = std::make_unique<quidxPWenter>(*app);
        prompt->splashTime = std::chrono::milliseconds(0);
        if (!prompt->load()) return false;
        return QTest::qWaitFor([this] { return app->hasMainWindow(); });
    }

    // A card file in the temporary folder made the default file.
    fs::path defaultFile(const std::vector<Card>& cards, const std::string& name = "cards.quidx") {
        fs::path file = dir / name;
        writeCardFile(file, cards);
        setSetting("DefaultFile", file.string());
        return file;
    }

    quidxmain& main() { return app->mainWindow(); }
    SharedState& state() { return app->state(); }

    // The window's controls, found by their names as a user finds them by sight.
    template <typename Control>
    Control* control(const char* name) {
        auto* found = main().findChild<Control*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << "no control " << name;
        return found;
    }
    QAction* action(const char* name) {
        QAction* found = main().item(QLatin1String(name));
        if (!found) found = main().findChild<QAction*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << "no menu item " << name;
        return found;
    }
    QLineEdit* txtName() { return control<QLineEdit>("txtName"); }
    QPlainTextEdit* txtComments() { return control<QPlainTextEdit>("txtComments"); }
    QLabel* lblViewing() { return control<QLabel>("lblViewing"); }
    TitleListView* List1() { return control<TitleListView>("List1"); }
    QLabel* lblFileName() { return control<QLabel>("lblFileName"); }
    QLineEdit* txtWarning() { return control<QLineEdit>("txtWarning"); }
    QLineEdit* txtToolTip() { return control<QLineEdit>("txtToolTip"); }
    QLineEdit* txtFullTitle() { return control<QLineEdit>("txtFullTitle"); }
    QTimer* Timer1() { return control<QTimer>("Timer1"); }
    QTimer* CloseTips() { return control<QTimer>("CloseTips"); }
    QTimer* Displayer() { return control<QTimer>("Displayer"); }
    QLabel* lblContentsTip() { return control<QLabel>("lblContentsTip"); }
    QLabel* lblListTip() { return control<QLabel>("lblListTip"); }
    QWidget* Picture3() { return control<QWidget>("Picture3"); }
    QLabel* Image7() { return control<QLabel>("Image7"); }
    QLabel* lblLoading() { return control<QLabel>("lblLoading"); }
    QAction* mnuSplashScreen() { return action("mnuSplashScreen"); }
    QAction* mnuPrintCurrentCard() { return action("mnuPrintCurrentCard"); }
    QAction* mnuPrint() { return action("mnuPrint"); }
    QAction* mnuPrevFile1() { return action("mnuPrevFile1"); }
    QAction* mnuPrevFile2() { return action("mnuPrevFile2"); }
    QAction* mnuPrevFile3() { return action("mnuPrevFile3"); }
    QAction* mnuSeperater9() { return action("mnuSeperater9"); }

    // The focus leaves the contents box, which writes the shown card back.
    void leaveContentsBox() {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(txtComments(), &out);
    }

    QStringList listedTitles() {
        QStringList t;
        for (int i = 0; i < main().titleList().count(); ++i) t << main().titleList().title(i);
        return t;
    }

    TempDir dir;
    ScriptedPrompter prompter;
    FakeOsVersion os;
    FakeClipboard clipboard;
    ScriptedPrintDialogs printDialogs;
    std::unique_ptr<IniSettingsStore> settings;
    std::unique_ptr<App> app;
    std::unique_ptr<quidxPWenter> prompt;
    bool programEnded = false;
};

// A title as the list and the title box hold it: padded to 64 characters.
inline QString padded(const QString& title) { return title.leftJustified(64, QLatin1Char(' '), true); }

}  // namespace quiddex::testing
