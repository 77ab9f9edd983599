/*
 * Starts the application under AppFixture with different stored settings, default card files and
 * reported system versions, then checks the state, labels, title list and prompts that startup
 * leaves behind. Most tests store a setting or write a file first and only then call start(),
 * because startup reads them. The parameterized suites cover default files that cannot be read and
 * the lowest accepted system version. FilePermissionsBindRoot drops the thread's
 * permission-override capabilities for the length of one test, so a mode-000 file stays unreadable
 * even when the tests run as root.
 */
#include "AppFixture.h"

#include <QAction>
#include <QDir>

#include <cstring>
#include <fstream>
#include <functional>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quiddex::testing {
namespace {

class StartupTest : public AppFixture {};

TEST_F(StartupTest, FreshStoreComesUpWithNoFileAndNoMessage) {
    ASSERT_TRUE(start());
    // A fresh store gets AppDir filled in with the working directory at startup, and NoSplash
    // written as "False".
    EXPECT_EQ(setting("AppDir"), QDir::currentPath().toStdString());
    EXPECT_EQ(setting("NoSplash"), "False");
    EXPECT_FALSE(mnuSplashScreen()->isChecked());
    EXPECT_TRUE(state().CurrentFile.isEmpty());
    EXPECT_EQ(state().VersionText, "1.03");
    EXPECT_EQ(state().BrowseDir, state().ProgramDir);
    EXPECT_EQ(main().titleList().count(), 0);
    EXPECT_TRUE(lblViewing()->text().isEmpty());
    EXPECT_TRUE(main().isVisible());
}

TEST_F(StartupTest, NoSplashTrueChecksTheMenuItem) {
    setSetting("NoSplash", "True");
    ASSERT_TRUE(start());
    EXPECT_TRUE(mnuSplashScreen()->isChecked());
    EXPECT_EQ(setting("NoSplash"), "True");
}

TEST_F(StartupTest, DefaultFileIsListedWithNoCardChosen) {
    fs::path file = defaultFile({{"Apple", "red"}, {"Banana", "yellow"}, {"Cherry", ""}});
    ASSERT_TRUE(start());
    EXPECT_EQ(state().CurrentFile.toStdString(), file.string());
    EXPECT_EQ(listedTitles(), QStringList({padded("Apple"), padded("Banana"), padded("Cherry")}));
    // The status text keeps its leading space, " 3 Cards", and the DefaultFileNotYetCreated test
    // expects the same shape for zero cards.
    EXPECT_EQ(lblViewing()->text(), " 3 Cards");
    EXPECT_EQ(lblFileName()->text().toStdString(), file.string());
    EXPECT_EQ(state().CurrentCard, 0);
}

TEST_F(StartupTest, DefaultFileInMissingFolderLeavesNoFileOpen) {
    setSetting("DefaultFile", (dir / "gone" / "cards.quidx").string());
    ASSERT_TRUE(start());
    EXPECT_TRUE(state().CurrentFile.isEmpty());
    EXPECT_EQ(main().titleList().count(), 0);
    EXPECT_TRUE(lblViewing()->text().isEmpty());
    // Startup must not create the missing folder while trying to reach the default file.
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

// Reading permissions bind root only without its power to override them; that power is
// dropped here for the calling thread alone and given back afterwards.
class FilePermissionsBindRoot {
public:
    // If capget fails, dropped_ stays false and the destructor restores nothing; the test then
    // falls back on its own readability check.
    FilePermissionsBindRoot() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct dropped[2];
        std::memcpy(dropped, saved_, sizeof saved_);
        // Only the effective set is cleared and the permitted set is kept, so capset can raise
        // both capabilities again later. For example, CAP_DAC_OVERRIDE is 1, which clears bit 1 of
        // word 0.
        for (unsigned cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) dropped[cap / 32].effective &= ~(1u << (cap % 32));
        dropped_ = ::syscall(SYS_capset, &header_, dropped) == 0;
    }
    // Restores the saved sets only when the drop succeeded, so a failed capset is never followed
    // by a second one.
    ~FilePermissionsBindRoot() {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }

private:
    // Version 3 of the capability interface uses two 32-bit data words, which is why both arrays
    // hold two entries. A pid of 0 means the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

struct UnreadableCase {
    const char* name;
    // Builds whatever should stand at the default file's path, given that path and the test
    // folder.
    std::function<void(const fs::path& file, const fs::path& dir)> make;
};

class UnreadableDefaultTest : public AppFixture, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableDefaultTest, LeavesNoFileOpenAndSaysNothing) {
    const fs::path file = dir / "cards.quidx";
    GetParam().make(file, dir.path());
    setSetting("DefaultFile", file.string());
    FilePermissionsBindRoot bound;
    // Permission bits may still not block reading, for example when the drop failed. In that case
    // the NoPermission case would prove nothing, so it is skipped. The other two cases never make
    // a regular file here.
    if (fs::is_regular_file(file) && std::ifstream(file).is_open())
        GTEST_SKIP() << "this process reads a file of mode 000 all the same";

    ASSERT_TRUE(start());

    EXPECT_TRUE(state().CurrentFile.isEmpty());
    EXPECT_EQ(main().titleList().count(), 0);
    EXPECT_TRUE(lblViewing()->text().isEmpty());
    EXPECT_TRUE(lblFileName()->text().isEmpty());
    // Unexpected prompts ("No File Specified") fail the test as it ends.
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadableDefaultTest,
    ::testing::Values(
        UnreadableCase{"Folder", [](const fs::path& file, const fs::path&) { fs::create_directory(file); }},
        UnreadableCase{"LinkIntoAMissingFolder",
                       [](const fs::path& file, const fs::path& dir) {
                           fs::create_symlink(dir / "gone" / "cards.quidx", file);
                       }},
        UnreadableCase{"NoReadPermission",
                       [](const fs::path& file, const fs::path&) {
                           writeCardFile(file, {{"Ann", "1"}});
                           fs::permissions(file, fs::perms::none);
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// A default file that can be read but holds no cards is one that cannot be opened, too.
TEST_F(StartupTest, DefaultFileHoldingNoCardsLeavesNoFileOpenAndSaysNothing) {
    std::string text;
    while (text.size() < 700) text += "Ann Smith, 12 Elm Street, 555-0100\n";  // about one card long
    // The length 16 is passed explicitly because the literal contains zero bytes, and the
    // pointer-only constructor would stop at the first of them. The result is 1416 bytes of binary
    // data.
    const std::string picture = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(1400, '\0');
    const fs::path file = dir / "cards.quidx";
    // The same path is used for a long plain-text file, a short text line and binary bytes; each
    // must be refused as a card file.
    for (const std::string& bytes : {text, std::string("my cards\n"), picture}) {
        SCOPED_TRACE(bytes.substr(0, 8));
        writeBytes(file, bytes);
        setSetting("DefaultFile", file.string());
        app = std::make_unique<App>(*settings, prompter, os);
        ASSERT_TRUE(start());

        EXPECT_TRUE(state().CurrentFile.isEmpty());
        EXPECT_EQ(main().titleList().count(), 0);
        EXPECT_TRUE(lblFileName()->text().isEmpty());
        // Calling the timer slot directly runs the status update at once, rather than waiting for
        // the timer to fire.
        main().Displayer_Timer();  // the status timer finds no file to count
        EXPECT_TRUE(lblViewing()->text().isEmpty());
        EXPECT_TRUE(prompter.take().empty());
        // A refused file must be left byte for byte as it was.
        EXPECT_EQ(readBytes(file), bytes);
    }
}

TEST_F(StartupTest, DefaultFileNotYetCreatedIsCreatedEmpty) {
    fs::path file = dir / "new.quidx";
    setSetting("DefaultFile", file.string());
    ASSERT_TRUE(start());
    EXPECT_TRUE(fs::exists(file));
    // A missing default file in a folder that does exist is created with zero length, unlike the
    // missing-folder case above.
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_EQ(lblViewing()->text(), " 0 Cards");
}

TEST_F(StartupTest, LegacyDefaultFileIsConvertedWithItsMessage) {
    fs::path file = dir / "old.quidx";
    writeBytes(file, legacyFileBytes({{"Bob", "one"}, {"Sue", "two"}}));
    setSetting("DefaultFile", file.string());
    ASSERT_TRUE(start());

    Prompt p = onlyPrompt();
    EXPECT_EQ(p.title, "Quiddex");
    EXPECT_EQ(p.icon, PromptIcon::Information);
    EXPECT_EQ(p.text.toStdString(),
              file.string() + "\r in version 1.02 has been saved as\r" + (dir / "old.bak").string());
    EXPECT_EQ(fs::file_size(file), 1340u);
    EXPECT_EQ(listedTitles(), QStringList({padded("Bob"), padded("Sue")}));
}

struct VersionCase {
    int major, minor;
    bool passes;
};

class VersionCheckTest : public AppFixture, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionCheckTest, OldSystemsAreTurnedAway) {
    os.version = {GetParam().major, GetParam().minor};
    // The cases place the cut-off at 3.50: 3.49 and 3.10 are turned away, while 3.50, 3.51, 4.0
    // and 6.1 start.
    EXPECT_EQ(start(), GetParam().passes);
    if (GetParam().passes) {
        EXPECT_TRUE(app->hasMainWindow());
    } else {
        Prompt p = onlyPrompt();
        EXPECT_EQ(p.text, "Quiddex requires Windows 95");
        EXPECT_EQ(p.title, "Quiddex");
        EXPECT_EQ(p.icon, PromptIcon::Information);
        EXPECT_FALSE(app->hasMainWindow());
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionCheckTest,
                         ::testing::Values(VersionCase{3, 51, true}, VersionCase{3, 10, false},
                                           VersionCase{3, 50, true}, VersionCase{4, 0, true},
                                           VersionCase{3, 49, false}, VersionCase{6, 1, true}));

}  // namespace
}  // namespace quiddex::testing
