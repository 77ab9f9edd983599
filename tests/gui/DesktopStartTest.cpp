// What a desktop gives a program: its usual keys, and the card file it is started on.
#include "AppFixture.h"

#include "lock/PasswordLock.h"
#include "ui/files/StartFile.h"
#include "ui/help/HelpMain.h"
#include "ui/main/quidxmain.h"
#include "ui/search/Search.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace quiddex::testing {
namespace {

class DesktopStartTest : public AppFixture {
protected:
    // Passes the file to the app before start(); the QString returned is compared with CurrentFile
    // afterwards.
    QString startOn(const fs::path& file) {
        const QString path = QString::fromStdString(file.string());
        app->setStartFile(path);
        return path;
    }
};

class ShortcutTest;

struct ShortcutCase {
    const char* name;
    QKeyCombination keys;
    // Whether the command ran.
    std::function<bool(ShortcutTest&)> done;
};

// Makes the window and the ended flag public for the case lambdas, which are not members of the
// test.
class ShortcutTest : public DesktopStartTest, public ::testing::WithParamInterface<ShortcutCase> {
public:
    quidxmain& window() { return main(); }
    bool ended() const { return programEnded; }
};

// Typed while the user is writing in the contents box, where the keys are most often pressed.
TEST_P(ShortcutTest, KeyRunsItsMenuCommand) {
    defaultFile({{"Apple", "red"}, {"Banana", "yellow"}});
    ASSERT_TRUE(start());
    main().show();
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    main().showCard(1);
    txtComments()->setFocus();

    QTest::keyClick(txtComments(), GetParam().keys.key(), GetParam().keys.keyboardModifiers());
    EXPECT_TRUE(GetParam().done(*this));
    EXPECT_EQ(txtComments()->toPlainText(), "red") << "the key was typed into the card";
}

INSTANTIATE_TEST_SUITE_P(
    DesktopKeys, ShortcutTest,
    ::testing::Values(
        ShortcutCase{"CtrlFSearches", Qt::CTRL | Qt::Key_F, [](ShortcutTest& t) { return t.window().searchWindow() != nullptr; }},
        ShortcutCase{"CtrlQExits", Qt::CTRL | Qt::Key_Q, [](ShortcutTest& t) { return t.ended(); }},
        ShortcutCase{"F1ShowsHelpContents", QKeyCombination(Qt::Key_F1),
                     [](ShortcutTest& t) { return t.window().findChild<HelpMain*>() != nullptr; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The first argument after the program name is made absolute from the current folder, with
// "sub/.." folded away. An empty or missing argument gives "", and later arguments are ignored.
TEST(StartFileArgumentTest, FirstArgumentIsTheFileMadeAbsolute) {
    const QString here = QDir::currentPath();
    EXPECT_EQ(startFileArgument({"quiddex"}), "");
    EXPECT_EQ(startFileArgument({"quiddex", ""}), "");
    EXPECT_EQ(startFileArgument({"quiddex", "cards.quidx"}), here + "/cards.quidx");
    EXPECT_EQ(startFileArgument({"quiddex", "sub/../old.quodx"}), here + "/old.quodx");
    EXPECT_EQ(startFileArgument({"quiddex", "/tmp/a b.quidx", "second"}), "/tmp/a b.quidx");
}

// The default file is not even read: an older-layout one would be converted, with its message.
TEST_F(DesktopStartTest, NamedFileOpensInPlaceOfTheDefaultAndHeadsTheRecentFiles) {
    const fs::path defaultCards = dir / "old.quidx";
    const std::string oldLayout = legacyFileBytes({{"Default", ""}});
    writeBytes(defaultCards, oldLayout);
    setSetting("DefaultFile", defaultCards.string());
    const fs::path named = dir / "named.quidx";
    writeCardFile(named, {{"Ann", "555-0101"}, {"Bob", ""}});
    const QString path = startOn(named);

    ASSERT_TRUE(start());
    EXPECT_EQ(state().CurrentFile, path);
    EXPECT_EQ(listedTitles(), QStringList({padded("Ann"), padded("Bob")}));
    EXPECT_EQ(setting("PrevFile1"), named.string());
    EXPECT_EQ(setting("DefaultFile"), defaultCards.string()) << "the default file setting is kept";
    EXPECT_EQ(readBytes(defaultCards), oldLayout);
    EXPECT_TRUE(mnuPrevFile1()->isVisible());
}

struct UnusableStartCase {
    const char* name;
    std::function<fs::path(const fs::path& dir)> make;
};

class UnusableStartFileTest : public DesktopStartTest, public ::testing::WithParamInterface<UnusableStartCase> {};

// Missing file, missing folder, file that is not cards, and folder: each gives "No File Specified"
// with nothing open. `existed` is read beforehand, so files that were there stay and missing ones
// are not created.
TEST_P(UnusableStartFileTest, UsualMessageThenNoFileOpenAndNothingCreated) {
    defaultFile({{"Default", ""}});
    const fs::path named = GetParam().make(dir.path());
    const bool existed = fs::exists(named);
    startOn(named);

    ASSERT_TRUE(start());
    EXPECT_EQ(onlyPrompt().text, "No File Specified");
    EXPECT_TRUE(state().CurrentFile.isEmpty());
    EXPECT_EQ(main().titleList().count(), 0);
    EXPECT_TRUE(lblFileName()->text().isEmpty());
    EXPECT_EQ(fs::exists(named), existed) << "a missing file was created";
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, UnusableStartFileTest,
    ::testing::Values(
        UnusableStartCase{"Missing", [](const fs::path& d) { return d / "typo.quidx"; }},
        UnusableStartCase{"InMissingFolder", [](const fs::path& d) { return d / "gone" / "cards.quidx"; }},
        UnusableStartCase{"NotCards",
                          [](const fs::path& d) {
                              // Bytes that are not card data, under a card-file name.
                              writeBytes(d / "picture.quidx", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(1400, 'x'));
                              return d / "picture.quidx";
                          }},
        UnusableStartCase{"Folder",
                          [](const fs::path& d) {
                              fs::create_directory(d / "folder.quidx");
                              return d / "folder.quidx";
                          }}),
    [](const auto& info) { return std::string(info.param.name); });

// With the lock on, nothing of the file shows (not even a message) before the password.
TEST_F(DesktopStartTest, NamedFileOpensOnlyOnceThePasswordIsGiven) {
    setSetting("PasswordState", std::string(lock::LockOnCode));
    setSetting("Password", lock::hashPassword("Secret42"));
    const fs::path named = dir / "named.quidx";
    writeCardFile(named, {{"Ann", ""}});
    const QString path = startOn(named);

    ASSERT_TRUE(start());
    ASSERT_TRUE(prompt->isVisible());
    EXPECT_TRUE(state().CurrentFile.isEmpty());
    EXPECT_EQ(main().titleList().count(), 0);

    prompt->txtBox->setText(QStringLiteral("Secret42"));
    prompt->cmdOkay->click();
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(state().CurrentFile, path);
    EXPECT_EQ(listedTitles(), QStringList({padded("Ann")}));
}

}  // namespace
}  // namespace quiddex::testing
