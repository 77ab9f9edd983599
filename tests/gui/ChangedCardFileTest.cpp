// The open card file changed behind the program's back between two user actions: deleted, cut
// short, replaced by a file that holds no cards or by another card file, made read-only. Every
// command that touches the file either works on what is there or says what failed; nothing
// else in the folder changes, and no file is cut short or filled with garbage by the program.

#include "FileWindowsFixture.h"

#include "cardstore/CardFile.h"
#include "ui/export/PrintCommands.h"
#include "ui/files/quidxSaveAs.h"
#include "ui/search/Search.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <map>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quiddex::testing {
namespace {

enum class Change { Deleted, CutInCard, CutToNothing, Picture, Text, ReadOnly, ReadOnlyFolder, OtherCards };
enum class Command {
    Next, Previous, GoToCard, WriteBack, Add, Retitle, DeleteCard, Search, Export, Print, SaveAs, Close,
    OpenRecent, Exit
};

const char* nameOf(Change c) {
    switch (c) {
        case Change::Deleted: return "Deleted";
        case Change::CutInCard: return "CutInCard";
        case Change::CutToNothing: return "CutToNothing";
        case Change::Picture: return "Picture";
        case Change::Text: return "Text";
        case Change::ReadOnly: return "ReadOnly";
        case Change::ReadOnlyFolder: return "ReadOnlyFolder";
        case Change::OtherCards: return "OtherCards";
    }
    return "?";
}

const char* nameOf(Command c) {
    static const char* const names[] = {"Next",   "Previous", "GoToCard", "WriteBack", "Add",   "Retitle",
                                        "DeleteCard", "Search", "Export", "Print",   "SaveAs", "Close",
                                        "OpenRecent", "Exit"};
    return names[static_cast<int>(c)];
}

// What the user is told, one letter a message (questions and input boxes are answered, not
// counted): what each command says on each changed file.
const std::map<QString, char> kMessageCodes = {
    {"No File Specified", 'N'},
    {"File Error", 'F'},
    {"There are no records in this file", 'R'},
    {"No matches found", 'M'},
    {"Printing error", 'P'},
    {"Bad File Name\rPlease try again with a different name", 'B'},
};

char codeOf(const Prompt& p) {
    if (auto known = kMessageCodes.find(p.text); known != kMessageCodes.end()) return known->second;
    if (p.text.startsWith("This card file was changed by another program")) return 'C';
    if (p.text.contains("has been exported to")) return 'X';
    if (p.text.startsWith("The cards could not be exported.\r")) return 'O';
    return '?';
}

// Messages shown, by command (columns in Command order), for each change.
//   N No File Specified   F File Error   R no records   M No matches found   O export failed (why)
//   P Printing error      B Bad File Name   C changed by another program   X exported
const std::map<Change, std::vector<const char*>> kExpected = {
    //                       Next Prev GoTo Write Add  Retitle Delete Search Export Print SaveAs Close Recent Exit
    {Change::Deleted,        {"",  "",  "",  "N",  "",  "N",    "N",   "NM",  "O",   "P",  "B",   "N",  "",    "N"}},
    {Change::CutInCard,      {"",  "",  "",  "",   "",  "",     "",    "",    "X",   "",   "",    "",   "",    ""}},
    {Change::CutToNothing,   {"",  "",  "",  "C",  "",  "N",    "C",   "CM",  "X",   "",   "",    "C",  "",    "C"}},
    {Change::Picture,        {"N", "N", "N", "NC", "N", "NC",   "NC",  "NCM", "O",   "P",  "N",   "NC", "N",   "NC"}},
    {Change::Text,           {"N", "N", "N", "NC", "N", "N",    "NC",  "NCM", "O",   "P",  "N",   "NC", "N",   "NC"}},
    {Change::ReadOnly,       {"",  "",  "",  "N",  "N", "N",    "N",   "N",   "X",   "",   "",    "N",  "",    "N"}},
    {Change::ReadOnlyFolder, {"",  "",  "",  "",   "N", "N",    "N",   "",    "O",   "P",  "B",   "",   "",    ""}},
    {Change::OtherCards,     {"",  "",  "",  "C",  "",  "C",    "C",   "CM",  "X",   "",   "",    "C",  "",    "C"}},
};

// The first bytes of a picture file, as a user might rename one to a card file's name.
std::string pictureBytes() {
    static const char header[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0";
    std::string png(header, sizeof header - 1);
    png.resize(1500, '\0');
    return png;
}

// Sets or clears the immutable flag, which binds the superuser too (tests run as root, who may
// write a file whatever its mode). False when the file system has no such flag.
bool setImmutable(const fs::path& path, bool on) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// A card file as the program writes one: whole records, the first tagged. (A last record that
// was only partly there is completed with the blanks it reads as, which hold no tag.)
bool isWholeCardFile(const std::string& bytes) {
    return bytes.size() % kRecordSize == 0 &&
           (bytes.empty() || bytes.compare(kTitleWidth + kContentsWidth, kTagWidth, kVersionTag) == 0);
}

using Folder = std::map<std::string, std::string>;  // name -> bytes

Folder snapshot(const fs::path& folder) {
    Folder files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = readBytes(entry.path());
    return files;
}

class ChangedCardFileTest : public FileWindowsFixture,
                            public ::testing::WithParamInterface<std::tuple<Change, Command>> {
protected:
    void SetUp() override {
        FileWindowsFixture::SetUp();
        file = programDir / "cards.quidx";
        writeCardFile(file, {{"A", "one"}, {"B", "two"}, {"C", "three"}});
        setSetting("DefaultFile", file.string());
        setSetting("PrevFile1", file.string());
        setSetting("PrinterPort", (programDir / "printer.out").string());
        // Questions: yes to deleting the card, no to everything else (the default-file question
        // of Save As, the file name on the first page of a print).
        prompter.onMessage = [this](const Prompt& p) {
            if (p.buttons == PromptButtons::Ok) return;
            prompter.answer(p.text.startsWith("Are you sure you want to delete") ? PromptAnswer::Yes
                                                                                 : PromptAnswer::No);
        };
        prompter.onInput = [this](const Prompt&) { prompter.answerInput(QStringLiteral("out")); };
        launch();
        main().selectListRow(1);  // card B shown
    }

    void TearDown() override {
        if (app && app->hasMainWindow()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !main().printCommands().printsUnderWay(); }));
        }
        setImmutable(file, false);
        setImmutable(programDir, false);
        FileWindowsFixture::TearDown();
    }

    // Returns false (and the test is skipped) when the change cannot be made here.
    bool change(Change c) {
        switch (c) {
            case Change::Deleted: fs::remove(file); break;
            case Change::CutInCard: fs::resize_file(file, 2 * kRecordSize - 200); break;
            case Change::CutToNothing: fs::resize_file(file, 0); break;
            case Change::Picture: writeBytes(file, pictureBytes()); break;
            case Change::Text: writeBytes(file, "Dear Ann,\nthe cards are in the post.\n"); break;
            case Change::ReadOnly:
                fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                return setImmutable(file, true);
            case Change::ReadOnlyFolder: return setImmutable(programDir, true);
            case Change::OtherCards: {
                // Renamed over it, as another program replaces a file.
                fs::path other = dir / "other.quidx";
                writeCardFile(other, {{"D", "four"}, {"E", "five"}});
                fs::rename(other, file);
                break;
            }
        }
        return true;
    }

    void run(Command c) {
        switch (c) {
            case Command::Next: QTest::keyClick(List1(), Qt::Key_Down); break;
            case Command::Previous: QTest::keyClick(List1(), Qt::Key_Up); break;
            case Command::GoToCard: main().showCard(3); break;
            case Command::WriteBack:
                txtComments()->setPlainText("edited");
                leaveContentsBox();
                break;
            case Command::Add:
                main().AddCard();
                txtName()->setText("Ab");
                txtComments()->setPlainText("new");
                main().SaveCard(quidxmain::SaveForm::Menu);
                break;
            case Command::Retitle:
                main().EditTitle();
                // A title edit that could not start leaves the title box closed to typing.
                if (main().mode() != EditMode::Retitling) break;
                txtName()->setText("Bz");
                main().SaveCard(quidxmain::SaveForm::Menu);
                break;
            case Command::DeleteCard: main().DeleteCard(); break;
            case Command::Search: {
                action("mnuSearch")->trigger();
                Search* w = main().searchWindow();
                ASSERT_NE(w, nullptr);
                w->txtSearchFor->setText("t");
                w->optContent->setChecked(true);
                QTest::mouseClick(w->cmdFind, Qt::LeftButton);
                break;
            }
            case Command::Export: action("mnuExport")->trigger(); break;
            case Command::Print: {
                QSignalSpy ended(&main().printCommands(), &PrintCommands::printEnded);
                emit main().menu(QStringLiteral("mnuFile"))->aboutToShow();
                action("mnuPrintAll")->trigger();
                ASSERT_TRUE(ended.wait(10000));
                break;
            }
            case Command::SaveAs: {
                files->mnuSaveAs_Click();
                quidxSaveAs* w = files->saveAsWindow();
                ASSERT_NE(w, nullptr);
                ASSERT_TRUE(w->Dir1->setPath(qpath(programDir)));
                w->txtFileNameToSave->setText("copy.quidx");
                QTest::mouseClick(w->cmdSaveAs, Qt::LeftButton);
                break;
            }
            case Command::Close: action("mnuClose")->trigger(); break;
            case Command::OpenRecent: action("mnuPrevFile1")->trigger(); break;
            case Command::Exit:
                action("mnuExit")->trigger();
                EXPECT_TRUE(programEnded);
                break;
        }
    }

    // The file the command was asked to write, which may appear or change.
    static std::string outputOf(Command c) {
        switch (c) {
            case Command::Export: return "out.txt";
            case Command::Print: return "printer.out";
            case Command::SaveAs: return "copy.quidx";
            default: return {};
        }
    }

    fs::path file;
};

TEST_P(ChangedCardFileTest, EachCommandWorksOnWhatIsThereOrSaysWhatFailed) {
    const auto [changeMade, command] = GetParam();
    if (!change(changeMade))
        GTEST_SKIP() << "this file system cannot make a file read-only for the superuser (no immutable flag)";
    const Folder before = snapshot(programDir);

    run(command);

    std::string shown;
    for (const Prompt& p : prompter.take())
        if (p.buttons == PromptButtons::Ok && !p.isInput) shown += codeOf(p);
    EXPECT_EQ(shown, kExpected.at(changeMade)[static_cast<std::size_t>(command)]);

    // Only the card file, its backup and the output asked for may change.
    const Folder after = snapshot(programDir);
    const std::string cardName = file.filename().string();
    for (const auto& [name, bytes] : after) {
        if (name == cardName || name == "cards.bak" || name == outputOf(command)) continue;
        auto was = before.find(name);
        EXPECT_TRUE(was != before.end() && was->second == bytes) << name << " was made or changed";
    }
    for (const auto& [name, bytes] : before)
        EXPECT_TRUE(after.count(name)) << name << " was removed";

    // The card file is what the change left, or a whole card file; a file of no cards, or one
    // that may not be written, is never written.
    auto was = before.find(cardName);
    auto now = after.find(cardName);
    const bool same = (was == before.end()) == (now == after.end()) && (now == after.end() || was->second == now->second);
    const bool mayBeWritten = changeMade != Change::Picture && changeMade != Change::Text && changeMade != Change::ReadOnly;
    if (!same) {
        EXPECT_TRUE(mayBeWritten) << "the card file was written";
        EXPECT_TRUE(now != after.end() && isWholeCardFile(now->second)) << "the card file is no whole card file";
    }
    // A command that chose the card to show without a failure shows the one listed under its
    // number, which is the one the file holds there. (After a failure the boxes keep what they
    // showed, typed edits included.)
    const int shownCard = state().CurrentCard;
    const bool choosesCard = command <= Command::GoToCard || command == Command::Add ||
                             command == Command::Retitle || command == Command::DeleteCard ||
                             command == Command::Search;
    if (choosesCard && shown.find_first_of("NFOPB") == std::string::npos && main().mode() == EditMode::Browsing &&
        shownCard > 0) {
        ASSERT_LE(shownCard, main().titleList().count());
        EXPECT_EQ(main().titleList().title(shownCard - 1), padded(txtName()->text()));
        EXPECT_EQ(readRecord(file, shownCard).title(), padded(txtName()->text().toStdString(), kTitleWidth));
    }
    if (changeMade == Change::OtherCards) {
        std::vector<std::string> titles = titlesOf(file);
        for (const char* kept : {"D", "E"})
            EXPECT_NE(std::find(titles.begin(), titles.end(), kept), titles.end()) << "card " << kept << " lost";
    }
}

INSTANTIATE_TEST_SUITE_P(
    ChangeByCommand, ChangedCardFileTest,
    ::testing::Combine(::testing::Values(Change::Deleted, Change::CutInCard, Change::CutToNothing, Change::Picture,
                                         Change::Text, Change::ReadOnly, Change::ReadOnlyFolder, Change::OtherCards),
                       ::testing::Values(Command::Next, Command::Previous, Command::GoToCard, Command::WriteBack,
                                         Command::Add, Command::Retitle, Command::DeleteCard, Command::Search,
                                         Command::Export, Command::Print, Command::SaveAs, Command::Close,
                                         Command::OpenRecent, Command::Exit)),
    [](const auto& info) {
        return std::string(nameOf(std::get<0>(info.param))) + "_" + nameOf(std::get<1>(info.param));
    });

}  // namespace
}  // namespace quiddex::testing
