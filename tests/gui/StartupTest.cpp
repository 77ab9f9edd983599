#include "AppFixture.h"

#include <QAction>
#include <QDir>

namespace quiddex::testing {
namespace {

class StartupTest : public AppFixture {};

TEST_F(StartupTest, FreshStoreComesUpWithNoFileAndNoMessage) {
    ASSERT_TRUE(start());
    EXPECT_EQ(setting("AppDir"), QDir::currentPath().toStdString());
    EXPECT_EQ(setting("NoSplash"), "False");
    EXPECT_FALSE(main().mnuSplashScreen->isChecked());
    EXPECT_TRUE(state().CurrentFile.isEmpty());
    EXPECT_EQ(state().VersionText, "1.03");
    EXPECT_EQ(state().BrowseDir, state().ProgramDir);
    EXPECT_EQ(main().titleList().count(), 0);
    EXPECT_TRUE(main().lblViewing->text().isEmpty());
    EXPECT_TRUE(main().isVisible());
}

TEST_F(StartupTest, NoSplashTrueChecksTheMenuItem) {
    setSetting("NoSplash", "True");
    ASSERT_TRUE(start());
    EXPECT_TRUE(main().mnuSplashScreen->isChecked());
    EXPECT_EQ(setting("NoSplash"), "True");
}

TEST_F(StartupTest, DefaultFileIsListedWithNoCardChosen) {
    fs::path file = defaultFile({{"Apple", "red"}, {"Banana", "yellow"}, {"Cherry", ""}});
    ASSERT_TRUE(start());
    EXPECT_EQ(state().CurrentFile.toStdString(), file.string());
    EXPECT_EQ(listedTitles(), QStringList({padded("Apple"), padded("Banana"), padded("Cherry")}));
    EXPECT_EQ(main().lblViewing->text(), " 3 Cards");
    EXPECT_EQ(main().lblFileName->text().toStdString(), file.string());
    EXPECT_EQ(state().CurrentCard, 0);
}

TEST_F(StartupTest, DefaultFileInMissingFolderLeavesNoFileOpen) {
    setSetting("DefaultFile", (dir / "gone" / "cards.quidx").string());
    ASSERT_TRUE(start());
    EXPECT_TRUE(state().CurrentFile.isEmpty());
    EXPECT_EQ(main().titleList().count(), 0);
    EXPECT_TRUE(main().lblViewing->text().isEmpty());
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST_F(StartupTest, DefaultFileNotYetCreatedIsCreatedEmpty) {
    fs::path file = dir / "new.quidx";
    setSetting("DefaultFile", file.string());
    ASSERT_TRUE(start());
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_EQ(main().lblViewing->text(), " 0 Cards");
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
