#include "AppFixture.h"

#include "ui/common/TextBridge.h"

#include <QTest>

namespace quiddex::testing {
namespace {

enum class Start { Browsing, Adding, Retitling };
enum class Event { AddCard, SaveToolbar, SaveMenu, EditTitle, CancelToolbar, Escape, DeleteMenu };

// A file of A, B, C with card B shown; Adding has "Bb" typed, Retitling has B's title changed
// to "Zz".
class EditingTest : public AppFixture {
protected:
    fs::path file;

    void SetUp() override {
        AppFixture::SetUp();
        file = defaultFile({{"A", "a"}, {"B", "b"}, {"C", "c"}});
        ASSERT_TRUE(start());
        main().selectListRow(1);
    }

    void enter(Start state) {
        if (state == Start::Adding) {
            main().AddCard();
            main().txtName->setText("Bb");
            main().txtComments->setPlainText("new");
        } else if (state == Start::Retitling) {
            main().EditTitle();
            main().txtName->setText("Zz");
        }
    }

    void run(Event e) {
        switch (e) {
            case Event::AddCard: main().AddCard(); break;
            case Event::SaveToolbar: main().SaveCard(quidxmain::SaveForm::Toolbar); break;
            case Event::SaveMenu: main().SaveCard(quidxmain::SaveForm::Menu); break;
            case Event::EditTitle: main().EditTitle(); break;
            case Event::CancelToolbar: main().CancelEdit(quidxmain::CancelForm::Toolbar); break;
            case Event::Escape: main().CancelEdit(quidxmain::CancelForm::Escape); break;
            case Event::DeleteMenu: main().DeleteCard(); break;
        }
    }

    Start state() {
        if (!AppFixture::state().AddingCard) return Start::Browsing;
        return AppFixture::state().EditingTitle ? Start::Retitling : Start::Adding;
    }

    QString warning() { return main().txtWarning->isVisible() ? main().txtWarning->text() : QString(); }
};

struct Transition {
    const char* name;
    Start from;
    Event event;
    std::vector<PromptAnswer> answers;
    Start to;
    std::vector<std::string> titles;
    const char* status;
    const char* warning;
};

class TransitionTest : public EditingTest, public ::testing::WithParamInterface<Transition> {};

TEST_P(TransitionTest, MovesBetweenStatesAndKeepsEveryCard) {
    const Transition& t = GetParam();
    main().show();
    enter(t.from);
    for (PromptAnswer a : t.answers) prompter.answer(a);
    run(t.event);
    prompter.take();

    EXPECT_EQ(state(), t.to);
    EXPECT_EQ(titlesOf(file), t.titles);
    EXPECT_EQ(main().lblViewing->text(), QString::fromUtf8(t.status));
    EXPECT_EQ(warning(), QString::fromUtf8(t.warning));
    EXPECT_EQ(main().txtName->isEnabled(), t.to != Start::Browsing);
}

using PA = PromptAnswer;
using Titles = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    States, TransitionTest,
    ::testing::Values(
        Transition{"BrowseAdd", Start::Browsing, Event::AddCard, {}, Start::Adding, Titles{"A", "B", "C"}, "Adding Card", " New Card Not Saved"},
        Transition{"BrowseRetitle", Start::Browsing, Event::EditTitle, {}, Start::Retitling, Titles{"A", "C"}, "Editing Title", " Title Edit Not Saved"},
        Transition{"BrowseSaveDuplicate", Start::Browsing, Event::SaveToolbar, {PA::Yes}, Start::Browsing, Titles{"A", "B", "B", "C"}, "Viewing  2 of  4", ""},
        Transition{"BrowseSaveMenu", Start::Browsing, Event::SaveMenu, {}, Start::Browsing, Titles{"A", "B", "B", "C"}, "Viewing  2 of  4", ""},
        Transition{"BrowseDelete", Start::Browsing, Event::DeleteMenu, {PA::Yes}, Start::Browsing, Titles{"A", "C"}, "Viewing  2 of  2", ""},
        Transition{"AddSave", Start::Adding, Event::SaveToolbar, {}, Start::Browsing, Titles{"A", "B", "Bb", "C"}, "Viewing  3 of  4", ""},
        Transition{"AddCancel", Start::Adding, Event::CancelToolbar, {}, Start::Browsing, Titles{"A", "B", "C"}, "Viewing  2 of  3", ""},
        Transition{"AddEscape", Start::Adding, Event::Escape, {}, Start::Browsing, Titles{"A", "B", "C"}, "Viewing  2 of  3", ""},
        Transition{"AddAgain", Start::Adding, Event::AddCard, {}, Start::Adding, Titles{"A", "B", "C"}, "Adding Card", " New Card Not Saved"},
        Transition{"AddEditTitleIgnored", Start::Adding, Event::EditTitle, {}, Start::Adding, Titles{"A", "B", "C"}, "Adding Card", " New Card Not Saved"},
        Transition{"AddDeleteIgnored", Start::Adding, Event::DeleteMenu, {}, Start::Adding, Titles{"A", "B", "C"}, "Adding Card", " New Card Not Saved"},
        Transition{"RetitleSave", Start::Retitling, Event::SaveToolbar, {}, Start::Browsing, Titles{"A", "C", "Zz"}, "Viewing  3 of  3", ""},
        Transition{"RetitleCancel", Start::Retitling, Event::CancelToolbar, {}, Start::Browsing, Titles{"A", "B", "C"}, "Viewing  2 of  3", ""},
        Transition{"RetitleEscape", Start::Retitling, Event::Escape, {}, Start::Browsing, Titles{"A", "C", "Zz"}, "Viewing  3 of  3", ""},
        Transition{"RetitleEditAgain", Start::Retitling, Event::EditTitle, {}, Start::Retitling, Titles{"A", "C"}, "Editing Title", " Title Edit Not Saved"},
        Transition{"RetitleAddPutsBack", Start::Retitling, Event::AddCard, {}, Start::Adding, Titles{"A", "B", "C"}, "Adding Card", " New Card Not Saved"},
        Transition{"RetitleDeletePutsBack", Start::Retitling, Event::DeleteMenu, {PA::Yes}, Start::Browsing, Titles{"A", "C"}, "Viewing  2 of  2", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditingTest, DuplicateQuestionAnsweredNoStoresNothing) {
    prompter.answer(PromptAnswer::No);
    main().SaveCard(quidxmain::SaveForm::Toolbar);
    Prompt p = onlyPrompt();
    EXPECT_EQ(p.text, "You Are Not Adding A New Card Or Editing A Title,\r    Would You Like To Make A Duplicate Card.");
    EXPECT_EQ(p.icon, PromptIcon::Question);
    EXPECT_EQ(p.buttons, PromptButtons::YesNo);
    EXPECT_EQ(titlesOf(file), (Titles{"A", "B", "C"}));
}

TEST_F(EditingTest, RetitledCardMovesToItsNewPlace) {
    main().selectListRow(0);
    main().EditTitle();
    main().txtName->setText("D");
    main().SaveCard(quidxmain::SaveForm::Menu);
    EXPECT_EQ(titlesOf(file), (Titles{"B", "C", "D"}));
    EXPECT_EQ(AppFixture::state().CurrentCard, 3);
    EXPECT_EQ(main().List1->currentIndex().row(), 2);
    EXPECT_EQ(trimTrailingBlanks(main().txtComments->toPlainText()), "a");
}

TEST_F(EditingTest, RetitlingTheLastCardThenCancelLeavesTheFileAsItWas) {
    const std::string original = readBytes(file);
    main().selectListRow(2);
    main().EditTitle();
    EXPECT_EQ(AppFixture::state().CurrentCard, 2);  // stepped back while the card is out
    main().txtName->setText("Other");
    main().CancelEdit(quidxmain::CancelForm::Toolbar);
    EXPECT_EQ(readBytes(file), original);
    EXPECT_EQ(main().txtName->text(), padded("C"));
    EXPECT_EQ(AppFixture::state().CurrentCard, 3);
}

TEST_F(EditingTest, CancelOfANewCardWithNoCardShownBeforeLeavesTheBoxesEmpty) {
    AppFixture::state().CurrentCard = 0;
    main().txtName->clear();
    main().txtComments->clear();
    main().AddCard();
    main().txtName->setText("New");
    main().CancelEdit(quidxmain::CancelForm::Toolbar);
    EXPECT_TRUE(main().txtName->text().isEmpty());
    EXPECT_TRUE(main().txtComments->toPlainText().isEmpty());
    EXPECT_TRUE(main().lblViewing->text().isEmpty());
    EXPECT_EQ(titlesOf(file), (Titles{"A", "B", "C"}));
}

TEST_F(EditingTest, DeleteQuestionsNameTheCard) {
    prompter.answer(PromptAnswer::No);
    main().DeleteCard();
    EXPECT_EQ(onlyPrompt().text, "Are you sure you want to delete \r'B'");

    main().List1->setFocus();
    prompter.answer(PromptAnswer::Yes);
    QTest::keyClick(main().List1, Qt::Key_Delete);
    Prompt p = onlyPrompt();
    EXPECT_EQ(p.text, "Are you sure you want to delete\r\n" + padded("B"));
    EXPECT_EQ(p.title, "Quiddex");
    EXPECT_EQ(titlesOf(file), (Titles{"A", "C"}));
    EXPECT_EQ(main().txtName->text(), padded("C"));
}

TEST_F(EditingTest, DeletingTheLastCardShowsTheNewLastCard) {
    main().selectListRow(2);
    prompter.answer(PromptAnswer::Yes);
    main().DeleteCard();
    prompter.take();
    EXPECT_EQ(titlesOf(file), (Titles{"A", "B"}));
    EXPECT_EQ(main().txtName->text(), padded("B"));
    EXPECT_EQ(main().lblViewing->text(), "Viewing  2 of  2");
}

TEST_F(EditingTest, DeleteWithNoFileOpenSaysSo) {
    AppFixture::state().CurrentFile.clear();
    main().DeleteCard();
    Prompt p = onlyPrompt();
    EXPECT_EQ(p.text, "No file open");
    EXPECT_EQ(p.title, "quiddex");
}

TEST_F(EditingTest, AddCardWithNoFileOffersANewOne) {
    AppFixture::state().CurrentFile.clear();
    bool offered = false;
    main().openNewFileWindow = [&] { offered = true; };
    prompter.answer(PromptAnswer::Yes);
    main().AddCard();
    EXPECT_EQ(onlyPrompt().text, "A card file isn't open\rWould you like to create one?");
    EXPECT_TRUE(offered);
    EXPECT_EQ(state(), Start::Browsing);
}

TEST_F(EditingTest, KeysInTheTitleBoxSaveAndCancel) {
    main().show();
    main().AddCard();
    QTest::keyClicks(main().txtName, "Dee");
    QTest::keyClick(main().txtName, Qt::Key_Return);
    EXPECT_EQ(titlesOf(file), (Titles{"A", "B", "C", "Dee"}));

    main().EditTitle();
    main().txtName->setText("Aa");
    QTest::keyClick(main().txtName, Qt::Key_Escape);
    EXPECT_EQ(titlesOf(file), (Titles{"A", "Aa", "B", "C"}));
    EXPECT_EQ(state(), Start::Browsing);
}

TEST_F(EditingTest, ChoosingAnotherCardWhileRetitlingPutsTheCardBackFirst) {
    main().EditTitle();
    main().txtName->setText("Typed");
    QRect third = main().List1->visualRect(main().titleList().index(2));
    QTest::mouseClick(main().List1->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(titlesOf(file), (Titles{"A", "B", "C"}));
    EXPECT_EQ(state(), Start::Browsing);
    EXPECT_EQ(main().txtName->text(), padded("C"));
}

}  // namespace
}  // namespace quiddex::testing
