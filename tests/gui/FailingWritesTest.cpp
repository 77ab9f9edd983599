// Every window command that writes a file, with each kind of system call it makes failing in
// turn, first, second, third time and so on, as a full disk or a failing one would make it:
// the file written is its old self or wholly new, the user is told, nothing failed is shown
// as done, and nothing is left that a later run could take for a card file.

#include "FileWindowsFixture.h"

#include "fixtures/CardfileWriter.h"
#include "fixtures/SmallDisk.h"
#include "platform/FileAccess.h"
#include "settings/SettingKeys.h"
#include "ui/files/quidxNewFile.h"
#include "ui/files/quidxSaveAs.h"
#include "ui/import/Import.h"
#include "ui/import/quidxImportFileOpen.h"
#include "ui/import/quidxImportFileSave.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>

namespace quiddex::testing {
namespace {

// 2,000 cards: more than one buffer of a rewrite, so a rewrite writes more than once.
std::vector<Card> manyCards() {
    std::vector<Card> cards;
    for (int i = 0; i < 2000; ++i) {
        char title[16];
        std::snprintf(title, sizeof title, "C%04d", i * 2);
        cards.push_back({title, "phone 555-0100"});
    }
    return cards;
}

struct Command {
    const char* name;
    std::function<void()> prepare;  // before the faults begin
    std::function<void()> run;
    std::function<fs::path()> target;  // the file it writes
    QString message;                                  // the start of its failure message
    std::function<bool()> showsDone;  // what the window says was done
    bool settingsOnly = false;  // the faults hit the settings file alone (otherwise all but it)
    int firstRenameError = 0;   // the move's first rename fails this way (another disk)
};

const QString kNoFile = QStringLiteral("No File Specified");

std::optional<std::string> bytesOf(const fs::path& file) {
    return fs::exists(file) ? std::optional(readBytes(file)) : std::nullopt;
}

class FailingWritesTest : public FileWindowsFixture {
protected:
    void SetUp() override {
        FileWindowsFixture::SetUp();
        dataHome_.emplace("XDG_DATA_HOME", (dir / "data").string());
        fs::create_directories(dir / "crd");
        writeBytes(dir / "crd" / "three.crd",
                   cardfileBytes({{"Ann", "first card's text"}, {"Bob", "second card's text"}, {"Cy", "third card's text"}}));
    }
    void TearDown() override {
        setFaultHook({});
        closeWindows();
        dataHome_.reset();
        FileWindowsFixture::TearDown();
    }

    void closeWindows() {
        if (!app || !app->hasMainWindow()) return;
        for (QWidget* w : main().findChildren<QWidget*>()) {
            if (w->isWindow()) w->close();
        }
        runDeletes();
    }

    // A program started afresh over a fresh card file (its default file), card B... shown.
    void restart() {
        closeWindows();
        prompt.reset();
        app.reset();
        for (const fs::path& folder : {dir.path(), programDir, dir.path() / "data" / "Quiddex"}) {
            if (!fs::exists(folder)) continue;
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.is_regular_file() && entry.path().filename() != "settings.ini") fs::remove(entry.path());
        }
        // The versions earlier runs kept would take the small disk's room.
        fs::remove_all(dir.path() / "data" / "Quiddex" / "backups");
        cards = defaultFile(manyCards());
        settings = std::make_unique<IniSettingsStore>(dir / "settings.ini");
        app = std::make_unique<App>(*settings, prompter, os);
        app->onEndProgram = [this] { programEnded = true; };
        app->useClipboard(clipboard);
        ASSERT_TRUE(start());
        files = &main().fileCommands();
        main().selectListRow(1);
    }

    template <typename Window>
    Window* window() {
        for (Window* w : main().findChildren<Window*>()) {
            if (w->isVisible()) return w;
        }
        return nullptr;
    }

    Import* openImport() {
        state().BrowseDir = qpath(dir / "crd");
        action("mnuImport")->trigger();
        auto* dialog = window<quidxImportFileOpen>();
        if (!dialog || !dialog->File1->selectFile("three.crd")) return nullptr;
        dialog->cmdOpen->click();
        runDeletes();
        return window<Import>();
    }

    void runImport() {
        prompter.answerInput(QStringLiteral("3"));
        window<Import>()->cmdImport->click();
    }

    void openImportSaveDialog() {
        ASSERT_NE(openImport(), nullptr);
        runImport();
        prompter.take();
        window<Import>()->cmdSave->click();
        auto* save = window<quidxImportFileSave>();
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(save->Dir1->setPath(qpath(dir.path())));
        save->txtFileDelete->setText("imported.quidx");
    }

    // Every window command that writes, each over the file restart() leaves.
    std::vector<Command> writeCommands() {
        return {
            {"add card in the middle (rewrite)", {},
             [this] {
                 main().AddCard();
                 txtName()->setText("C0001");
                 main().SaveCard(quidxmain::SaveForm::Menu);
             },
             [this] { return cards; }, kNoFile, [this] { return shown("C0001"); }},
            {"add card at the end", {},
             [this] {
                 main().AddCard();
                 txtName()->setText("Zed");
                 main().SaveCard(quidxmain::SaveForm::Menu);
             },
             [this] { return cards; }, kNoFile, [this] { return shown("Zed"); }},
            {"write back", {},
             [this] {
                 txtComments()->setPlainText("changed");
                 leaveContentsBox();
             },
             [this] { return cards; }, kNoFile, [] { return false; }},
            {"retitle", {},
             [this] {
                 main().EditTitle();
                 // Taking the card out of the file failed, and said so: there is no edit to save.
                 if (main().mode() != EditMode::Retitling) return;
                 txtName()->setText("Zz");
                 main().SaveCard(quidxmain::SaveForm::Menu);
             },
             [this] { return cards; }, kNoFile, [this] { return shown("Zz"); }},
            {"delete card", {},
             [this] {
                 prompter.answer(PromptAnswer::Yes);
                 main().DeleteCard();
             },
             [this] { return cards; }, kNoFile, [this] { return !shown("C0002"); }},
            {"open an older layout (converted)",
             [this] { writeBytes(dir / "old.quidx", legacyFileBytes({{"Old", "one"}, {"Older", "two"}})); },
             [this] { main().showOpenedFile(qpath(dir / "old.quidx")); },
             [this] { return dir / "old.quidx"; }, kNoFile, [this] { return shown("Old"); }},
            {"save as", {},
             [this] {
                 files->mnuSaveAs_Click();
                 quidxSaveAs* w = files->saveAsWindow();
                 ASSERT_TRUE(w->Dir1->setPath(qpath(dir.path())));
                 w->txtFileNameToSave->setText("copy.quidx");
                 prompter.answer(PromptAnswer::No);  // the default file keeps its name
                 w->cmdSaveAs->click();
             },
             [this] { return dir / "copy.quidx"; }, QStringLiteral("Bad File Name"),
             [this] { return state().CurrentFile == qpath(dir / "copy.quidx"); }},
            {"new file", {},
             [this] {
                 files->mnuNewFile_Click();
                 quidxNewFile* w = files->newFileWindow();
                 w->txtNewFileName->setText("fresh");
                 w->cmdOkay->click();
             },
             // The window names the new file even when it cannot be made; its message tells.
             [this] { return programDir / "fresh.quidx"; }, kNoFile, [] { return false; }},
            {"export", {},
             [this] {
                 prompter.answerInput(QStringLiteral("out"));
                 action("mnuExport")->trigger();
             },
             [this] { return programDir / "out.txt"; }, QStringLiteral("The cards could not be exported."),
             [this] { return prompter.texts().filter("has been exported to").size() > 0; }},
            {"import", [this] { ASSERT_NE(openImport(), nullptr); }, [this] { runImport(); },
             [this] { return window<Import>()->tempFile(); }, QStringLiteral("The cards could not be imported."),
             [this] { return window<Import>()->cmdSave->isEnabled(); }},
            {"import's save as", [this] { openImportSaveDialog(); },
             [this] { window<quidxImportFileSave>()->cmdOkay->click(); },
             [this] { return dir / "imported.quidx"; }, QStringLiteral("The imported cards could not be saved."),
             [this] { return window<quidxImportFileSave>() == nullptr; }},
            {"import's save as to another disk", [this] { openImportSaveDialog(); },
             [this] { window<quidxImportFileSave>()->cmdOkay->click(); },
             [this] { return dir / "imported.quidx"; }, QStringLiteral("The imported cards could not be saved."),
             [this] { return window<quidxImportFileSave>() == nullptr; }, false, EXDEV},
            {"settings", {}, [this] { app->storeSetting(keys::OutLine, QStringLiteral("9")); },
             [this] { return dir / "settings.ini"; }, QStringLiteral("Your settings could not be saved:"),
             [] { return false; }, true},
        };
    }

    // A message beginning with this text was shown.
    bool wasTold(const QString& message) {
        return !prompter.texts().filter(QRegularExpression("^" + QRegularExpression::escape(message))).isEmpty();
    }

    // After a command that may have failed: the target is the old file or the new one, the
    // card file is as it was when it is not the target, a command that did not write the new
    // file told of its failure, and one that told of a failure does not also show itself done.
    // Returns whether the failure was told.
    bool checkOutcome(const Command& c, const fs::path& target, const std::optional<std::string>& before,
                      const std::optional<std::string>& after, const std::string& cardsBefore) {
        const std::optional<std::string> now = bytesOf(target);
        EXPECT_TRUE(now == before || now == after) << "neither the old file nor the new one";
        if (target != cards) {
            EXPECT_EQ(readBytes(cards), cardsBefore);
        }
        const bool told = wasTold(c.message);
        if (now != after) {
            EXPECT_TRUE(told) << "failed without a word: " << prompter.texts().join(" | ").toStdString();
        }
        if (told) {
            EXPECT_FALSE(c.showsDone()) << "shown as done";
        }
        return told;
    }

    bool shown(const QString& title) { return listedTitles().contains(padded(title)); }

    // Every file of the folders the commands write, by name. Each import window names its
    // temporary file afresh, so the open one's goes by what it is.
    std::set<std::string> namesNow() {
        std::set<std::string> names;
        const Import* import = window<Import>();
        for (const fs::path& folder : {dir.path(), programDir, dir.path() / "data" / "Quiddex"}) {
            if (!fs::exists(folder)) continue;
            for (const std::string& name : filesIn(folder)) {
                const fs::path file = folder / name;
                names.insert(import && file == import->tempFile() ? "the import window's temporary file" : file.string());
            }
        }
        return names;
    }

    fs::path cards;

private:
    std::optional<ScopedEnvironment> dataHome_;
};

// The name of a writer's temporary file: hidden, and cleared by the next writer of its target.
bool isTemporaryName(const fs::path& file) { return file.filename().string().rfind(".qdx-", 0) == 0; }

TEST_F(FailingWritesTest, EveryWriteCommandFailsCleanlyAtEveryCall) {
    const std::vector<Command> commands = writeCommands();
    const std::pair<FileCall, const char*> calls[] = {
        {FileCall::Write, "write"}, {FileCall::Sync, "fsync"}, {FileCall::Rename, "rename"}, {FileCall::Unlink, "unlink"}};

    for (const Command& c : commands) {
        // An uncut run: what the command writes when nothing fails.
        restart();
        if (c.prepare) c.prepare();
        const fs::path target = c.target();
        const std::optional<std::string> before = bytesOf(target);
        const std::set<std::string> namesBefore = namesNow();
        c.run();
        prompter.take();
        const std::optional<std::string> after = bytesOf(target);
        ASSERT_NE(before, after) << c.name << " writes nothing";
        std::set<std::string> allowed = namesNow();
        allowed.insert(namesBefore.begin(), namesBefore.end());

        const fs::path settingsFile = dir / "settings.ini";
        const std::string settingsTemp = temporaryNamePrefix(settingsFile);
        auto isSettings = [&](const fs::path& p) {
            return p == settingsFile || p.filename().string().rfind(settingsTemp, 0) == 0;
        };
        for (const auto& [call, callName] : calls) {
            for (int nth = 1; nth < 40; ++nth) {
                SCOPED_TRACE(std::string(c.name) + ": " + callName + " number " + std::to_string(nth) + " fails");
                restart();
                if (c.prepare) c.prepare();
                prompter.take();
                const std::string cardsBefore = readBytes(cards);
                const fs::path targetNow = c.target();  // an import window's file is its own
                int seen = 0;
                bool movedAway = c.firstRenameError == 0;
                setFaultHook([&](FileCall made, const fs::path& path) {
                    if (isSettings(path) != c.settingsOnly) return 0;
                    if (!movedAway && made == FileCall::Rename) {
                        movedAway = true;
                        return c.firstRenameError;
                    }
                    if (made != call) return 0;
                    return ++seen == nth ? ENOSPC : 0;
                });
                c.run();
                setFaultHook({});
                if (seen < nth) break;  // every call of this kind has failed once

                checkOutcome(c, targetNow, before, after, cardsBefore);
                for (const std::string& name : namesNow()) {
                    if (!allowed.count(name)) {
                        EXPECT_TRUE(isTemporaryName(name)) << "left " << name;
                    }
                }
                EXPECT_TRUE(prompter.allAnswersUsed());
                prompter.take();
            }
        }
    }
}

// The same commands on a disk of their own that runs out of space, or turns read-only: each
// says so with its message, the card file stays as it was, and once the disk is well again
// the same command goes through.
class SmallDiskTest : public FailingWritesTest {
protected:
    void SetUp() override {
        disk.emplace(dir.path(), 8u << 20);
        if (!disk->mounted()) GTEST_SKIP() << disk->skipReason();
        FailingWritesTest::SetUp();
    }
    void TearDown() override {
        if (!disk->mounted()) return;
        FailingWritesTest::TearDown();
        disk->setReadOnly(false);
        disk.reset();
    }

    std::optional<SmallDisk> disk;
};

TEST_F(SmallDiskTest, FullOrReadOnlyEveryCommandSaysSoAndGoesOn) {
    struct Condition {
        const char* name;
        std::function<bool()> apply;
        std::function<bool()> lift;
    };
    const Condition conditions[] = {
        {"full", [this] { disk->fill(); return true; }, [this] { disk->free(); return true; }},
        {"read-only", [this] { return disk->setReadOnly(true); }, [this] { return disk->setReadOnly(false); }},
    };
    int refused = 0;
    for (const Command& c : writeCommands()) {
        if (c.firstRenameError) continue;  // the move to another disk is a rename here
        restart();
        if (c.prepare) c.prepare();
        const fs::path target = c.target();
        const std::optional<std::string> before = bytesOf(target);
        c.run();
        prompter.take();
        const std::optional<std::string> after = bytesOf(target);

        for (const Condition& condition : conditions) {
            SCOPED_TRACE(std::string(c.name) + " on a " + condition.name + " disk");
            restart();
            if (c.prepare) c.prepare();
            prompter.take();
            const std::string cardsBefore = readBytes(cards);
            const fs::path targetNow = c.target();  // an import window's file is its own
            ASSERT_TRUE(condition.apply());
            c.run();
            // A record written over itself needs no new space, so on a full disk it may go through.
            if (checkOutcome(c, targetNow, before, after, cardsBefore)) ++refused;
            const std::optional<std::string> now = bytesOf(targetNow);
            prompter.take();

            ASSERT_TRUE(condition.lift());
            if (now != after) {
                c.run();
                prompter.take();
                EXPECT_TRUE(bytesOf(targetNow) == after) << "the command does not go through once the disk is well";
            }
        }
    }
    EXPECT_GT(refused, 10) << "the conditions hardly bit";
}

}  // namespace
}  // namespace quiddex::testing
