#include "FileWindowsFixture.h"

#include "platform/FileAccess.h"

#include <QAction>

#include <cerrno>
#include <set>

namespace quiddex::testing {
namespace {

// Pads with spaces or cuts to exactly width characters; for example, "Bob" at width 64 gains 61
// spaces.
std::string paddedTo(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// What the export writes for one card.
std::string exported(const Card& card) {
    // Each card comes to 64 + 2 + 600 + 4 = 670 bytes.
    return paddedTo(card.title, 64) + "\r\n" + paddedTo(card.contents, 600) + "\r\n\r\n";
}

// Every path below the folder, at any depth. Comparing two snapshots shows that no file, including
// a temporary one, was added or left behind.
std::set<fs::path> namesIn(const fs::path& folder) {
    std::set<fs::path> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) names.insert(entry.path());
    return names;
}

class TextExportTest : public FileWindowsFixture {
protected:
    void TearDown() override {
        // The fault hook is cleared before the base teardown, so cleanup's own file calls are not
        // made to fail.
        setFaultHook({});
        FileWindowsFixture::TearDown();
    }

    // File > Export, answering the input box with typed (nothing: Cancel).
    void exportAs(std::optional<QString> typed) {
        // The answer must be queued before the trigger, because the input box is answered during
        // the menu action itself.
        prompter.answerInput(std::move(typed));
        action("mnuExport")->trigger();
    }

    // The input box and the one message after it; returns the message.
    Prompt inputThenMessage() {
        auto shown = prompter.take();
        EXPECT_EQ(shown.size(), 2u);
        // Returns an empty Prompt rather than indexing past the end when the count is wrong.
        if (shown.size() != 2) return {};
        EXPECT_TRUE(shown[0].isInput);
        return shown[1];
    }

    // With no file open: the command's own text.
    void expectNoFileOpen(const Prompt& p) {
        EXPECT_EQ(p.text, "No file open");
        EXPECT_EQ(p.title, "Quiddex Export");
        EXPECT_EQ(p.icon, PromptIcon::Information);
    }
    // With a file open: what failed, then what to do.
    void expectFailure(const Prompt& p, const QString& cause, const QString& whatToDo) {
        // The cause and the advice are separated by CR, matching how the message is checked in
        // three parts.
        EXPECT_TRUE(p.text.startsWith("The cards could not be exported.\r")) << p.text.toStdString();
        EXPECT_TRUE(p.text.contains(cause)) << p.text.toStdString();
        EXPECT_TRUE(p.text.endsWith("\r" + whatToDo)) << p.text.toStdString();
        EXPECT_EQ(p.title, "Quiddex Export");
        EXPECT_EQ(p.icon, PromptIcon::Exclamation);
    }
};

TEST_F(TextExportTest, WritesEveryCardAsTextAndSaysWhere) {
    const Card bob{"Bob", "line one\r\nline two"};
    const Card alice{"Alice", "{curly} | bar"};
    fs::path file = launchWith({bob, alice});
    main().selectListRow(1);
    QString statusWhileAsked;
    // Records the status label while the input box is showing, to see the text the export sets
    // before asking.
    prompter.onInput = [&](const Prompt&) { statusWhileAsked = lblViewing()->text(); };

    exportAs(QStringLiteral("bob"));

    auto shown = prompter.take();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].isInput);
    EXPECT_EQ(shown[0].title, "Quiddex Export");
    EXPECT_EQ(shown[0].text, "Enter the file name to export to.\ra '.txt' extension is automatically added");
    EXPECT_EQ(prompter.lastPreset, "FileName");
    EXPECT_EQ(statusWhileAsked, "Exporting ");

    // A bare name is written into programDir, with ".txt" added.
    const fs::path out = programDir / "bob.txt";
    // Bob in full: the title padded to 64, the two lines joined by CR LF and padded to 600,
    // then an empty line.
    const std::string bobText =
        "Bob" + std::string(61, ' ') + "\r\n" + "line one\r\nline two" + std::string(582, ' ') + "\r\n\r\n";
    EXPECT_EQ(readBytes(out), bobText + exported(alice));

    EXPECT_EQ(shown[1].title, "Quiddex Export");
    EXPECT_EQ(shown[1].icon, PromptIcon::Information);
    EXPECT_EQ(shown[1].buttons, PromptButtons::Ok);
    EXPECT_EQ(shown[1].text, qpath(file) + "\rhas been exported to\r" + qpath(out));
    // After the export, the status goes back to the card that was shown.
    EXPECT_EQ(lblViewing()->text(), "Viewing  2 of  2");
}

TEST_F(TextExportTest, TxtIsAlwaysAddedAndAnExistingFileIsReplaced) {
    const Card bob{"Bob", "x"};
    launchWith({bob});
    // The old file is far longer than the 670 bytes written, so matching bytes prove it was
    // truncated, not overlaid.
    writeBytes(programDir / "notes.txt.txt", std::string(5000, 'o'));

    exportAs(QStringLiteral("notes.txt"));

    inputThenMessage();
    // ".txt" is added even when the typed name already ends in it.
    EXPECT_FALSE(fs::exists(programDir / "notes.txt"));
    EXPECT_EQ(readBytes(programDir / "notes.txt.txt"), exported(bob));
}

TEST_F(TextExportTest, EmptyCardFileGivesAnEmptyTextFile) {
    fs::path file = launchWith({});

    exportAs(QStringLiteral("empty"));

    Prompt done = inputThenMessage();
    EXPECT_EQ(done.text, qpath(file) + "\rhas been exported to\r" + qpath(programDir / "empty.txt"));
    ASSERT_TRUE(fs::exists(programDir / "empty.txt"));
    EXPECT_EQ(fs::file_size(programDir / "empty.txt"), 0u);
    // No card is shown.
    EXPECT_EQ(lblViewing()->text(), "");
}

// answer nullopt stands for Cancel and "" for an empty name; status is the label expected
// afterwards, which depends on whether a row was chosen.
struct GivenUp {
    const char* name;
    std::optional<QString> answer;
    bool cardShown;
    QString status;
};

class TextExportGivenUpTest : public TextExportTest, public ::testing::WithParamInterface<GivenUp> {};

TEST_P(TextExportGivenUpTest, WritesNothingAndPutsTheStatusBack) {
    launchWith({{"Alice", "a"}, {"Bob", "b"}});
    if (GetParam().cardShown) main().selectListRow(1);
    const auto before = namesIn(dir.path());

    exportAs(GetParam().answer);

    // A given-up export shows no message after the input box.
    EXPECT_TRUE(onlyPrompt().isInput);
    EXPECT_EQ(namesIn(dir.path()), before);
    EXPECT_EQ(lblViewing()->text(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Answers, TextExportGivenUpTest,
                         ::testing::Values(GivenUp{"CancelWithCard", std::nullopt, true, "Viewing  2 of  2"},
                                           GivenUp{"EmptyWithCard", QString(""), true, "Viewing  2 of  2"},
                                           GivenUp{"CancelNoCard", std::nullopt, false, ""},
                                           GivenUp{"EmptyNoCard", QString(""), false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextExportTest, NoFileOpenSaysSoBeforeAskingForAName) {
    launch();

    action("mnuExport")->trigger();

    expectNoFileOpen(onlyPrompt());
    EXPECT_EQ(lblViewing()->text(), "");
}

TEST_F(TextExportTest, CardFileGoneSaysSoBeforeAskingForAName) {
    fs::path file = launchWith({{"Bob", "b"}});
    // The file is removed after launch, so the export finds it gone and reports this before the
    // input box appears.
    fs::remove(file);

    action("mnuExport")->trigger();

    expectFailure(onlyPrompt(), qpath(file) + ": No such file or directory",
                  "Check that the folder is still there, then try again.");
}

TEST_F(TextExportTest, AFileThatHoldsNoCardsSaysSo) {
    fs::path file = launchWith({{"Bob", "b"}});
    // 700 bytes of one character replace the cards, so the check comes after the name is asked
    // for.
    writeBytes(file, std::string(700, 'x'));

    exportAs(QStringLiteral("out"));

    Prompt p = inputThenMessage();
    EXPECT_EQ(p.text, "The cards could not be exported.\r" + qpath(file) + ": not a card file");
    EXPECT_FALSE(fs::exists(programDir / "out.txt"));
}

// A name that would put the text outside the program's folder is refused, and nothing is
// written anywhere.
class TextExportRefusedNameTest : public TextExportTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TextExportRefusedNameTest, NameLeavingTheFolderIsRefused) {
    launchWith({{"Bob", "b"}});
    main().selectListRow(0);
    fs::create_directories(dir / "elsewhere");
    const auto before = namesIn(dir.path());

    // "DIR" becomes the test folder's path, which makes the second case an absolute path into
    // another folder. Both separator kinds are refused for subfolders.
    exportAs(QString::fromStdString(std::string(GetParam())).replace("DIR", qpath(dir.path())));

    expectFailure(inputThenMessage(), "is not a file name", "Choose another name.");
    EXPECT_EQ(namesIn(dir.path()), before);
    EXPECT_EQ(lblViewing()->text(), "Viewing  1 of  1");
}

INSTANTIATE_TEST_SUITE_P(Names, TextExportRefusedNameTest,
                         ::testing::Values("../escaped", "DIR/elsewhere/abs", "sub/notes", "sub\\notes"));

TEST_F(TextExportTest, WriteFailureKeepsTheOldFileAndSaysWhatToDo) {
    launchWith({{"Bob", "b"}});
    main().selectListRow(0);
    writeBytes(programDir / "notes.txt", "old notes");
    const auto before = namesIn(dir.path());
    // Fails only Write calls, with ENOSPC; every other call succeeds, so opening and reading the
    // card file still work.
    setFaultHook([](FileCall call, const fs::path&) { return call == FileCall::Write ? ENOSPC : 0; });

    exportAs(QStringLiteral("notes"));

    expectFailure(inputThenMessage(), "No space left on device",
                  "Free some space on the disk, or choose another disk, then try again.");
    EXPECT_EQ(readBytes(programDir / "notes.txt"), "old notes");
    // The unchanged set shows that no partly written or temporary file remains.
    EXPECT_EQ(namesIn(dir.path()), before);
    EXPECT_EQ(lblViewing()->text(), "Viewing  1 of  1");
}

TEST_F(TextExportTest, NeverWritesOverTheCardFileItReads) {
    // A card file whose name is what the export would write.
    fs::path file = launchWith({{"Bob", "b"}}, "program/cards.txt");
    const std::string cards = readBytes(file);

    // "cards" plus the added ".txt" names the open card file itself.
    exportAs(QStringLiteral("cards"));

    expectFailure(inputThenMessage(), qpath(file) + " is the card file itself", "Choose another name.");
    EXPECT_EQ(readBytes(file), cards);
}

TEST_F(TextExportTest, CardWhoseTitleIsBeingEditedIsExportedToo) {
    const Card alice{"Alice", "a"};
    const Card bob{"Bob", "b"};
    fs::path file = launchWith({alice, bob});
    main().selectListRow(1);
    main().EditTitle();  // Bob is out of the file until the edit ends
    txtName()->setText("Robert");

    exportAs(QStringLiteral("all"));

    inputThenMessage();
    EXPECT_EQ(readBytes(programDir / "all.txt"), exported(alice) + exported(bob));
    // The title edit was never saved, so the file still holds "Bob", and the export used the
    // stored title.
    EXPECT_EQ(titlesOf(file), (std::vector<std::string>{"Alice", "Bob"}));
}

TEST_F(TextExportTest, NewCardBeingTypedKeepsItsStatus) {
    launchWith({{"Alice", "a"}});
    main().selectListRow(0);
    main().AddCard();

    exportAs(QStringLiteral("out"));

    inputThenMessage();
    // Exporting while a card is being added restores "Adding Card" and keeps add mode.
    EXPECT_EQ(lblViewing()->text(), "Adding Card");
    EXPECT_TRUE(main().isAdding());
}

}  // namespace
}  // namespace quiddex::testing
