// The filter over the title list: narrowing and clearing, the status it gives, the keys that
// reach it, and every command acting on the card it names, never on a row of the shorter list.

#include "AppFixture.h"

#include "cardstore/CardFile.h"
#include "cardstore/CardText.h"
#include "ui/main/TitleFilter.h"
#include "ui/main/TitleFilterModel.h"
#include "ui/search/Search.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

namespace quiddex::testing {
namespace {

using Titles = std::vector<std::string>;

class TitleFilterTest : public AppFixture {
protected:
    // Apple 1, Banana 2, Blueberry 3, Cherry 4.
    fs::path open(const std::vector<Card>& cards = {{"Apple", "red"}, {"Banana", "yellow, like a lemon"},
                                                    {"Blueberry", "blue"}, {"Cherry", "red"}}) {
        fs::path file = defaultFile(cards);
        EXPECT_TRUE(start());
        showActive();
        return file;
    }
    // Shown and active, as a desktop leaves it: the window's keys reach it.
    void showActive() {
        main().show();
        main().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main()));
    }
    QLineEdit* txtFilter() { return control<QLineEdit>("txtFilter"); }
    QCheckBox* chkFilterTexts() { return control<QCheckBox>("chkFilterTexts"); }

    // The titles the list shows, without their blanks.
    QStringList shownTitles() {
        QStringList shown;
        for (int row = 0; row < List1()->model()->rowCount(); ++row)
            shown << List1()->model()->index(row, 0).data().toString();
        return shown;
    }
    // The filter has gone through the whole file.
    void waitForFilter(int rows) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return List1()->model()->rowCount() == rows; }))
            << List1()->model()->rowCount() << " rows";
    }
    void filterBy(const char* typed) {
        action("mnuFilterTitles")->trigger();
        QTest::keyClicks(txtFilter(), typed);
    }
    void clickRow(int row) {
        QTest::mouseClick(List1()->viewport(), Qt::LeftButton, {},
                          List1()->visualRect(List1()->model()->index(row, 0)).center());
    }
};

TEST_F(TitleFilterTest, TypingNarrowsTheListAndEscapeListsEveryTitleWithTheShownCardStillMarked) {
    open({{"Apple", "red"}, {"Banana", "yellow"}, {"Blueberry", "blue"},
          {"Cherry, a title far wider than the list", "red"}});
    const QRect designed = List1()->geometry();
    EXPECT_TRUE(!txtFilter()->isVisible());
    main().selectListRow(3);  // Cherry

    QTest::keyClick(&main(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(txtFilter()->isVisible());
    EXPECT_TRUE(txtFilter()->hasFocus());
    EXPECT_LT(List1()->height(), designed.height());
    QTest::keyClicks(txtFilter(), "B");
    EXPECT_EQ(shownTitles(), (QStringList{"Banana", "Blueberry"}));
    EXPECT_EQ(lblViewing()->text(), "2 of 4 cards");
    EXPECT_FALSE(List1()->currentIndex().isValid());  // Cherry is hidden, still shown in the boxes
    EXPECT_EQ(txtName()->text(), "Cherry, a title far wider than the list");
    QTest::keyClicks(txtFilter(), "LUE");
    EXPECT_EQ(shownTitles(), QStringList{"Blueberry"});
    QTest::keyClicks(txtFilter(), "x");
    EXPECT_EQ(shownTitles(), QStringList{});
    EXPECT_EQ(lblViewing()->text(), "0 of 4 cards");

    // Emptying the box lists every title again.
    txtFilter()->clear();
    EXPECT_EQ(shownTitles().size(), 4);
    EXPECT_EQ(lblViewing()->text(), "Viewing  4 of  4");

    QTest::keyClicks(txtFilter(), "an");
    QTest::keyClick(txtFilter(), Qt::Key_Escape);
    EXPECT_TRUE(!txtFilter()->isVisible());
    EXPECT_EQ(List1()->geometry(), designed);
    EXPECT_EQ(shownTitles().size(), 4);
    EXPECT_EQ(List1()->currentIndex().row(), 3);
    EXPECT_EQ(List1()->horizontalScrollBar()->value(), 0);  // the title's start still in sight
    EXPECT_EQ(state().CurrentCard, 4);
    EXPECT_EQ(lblViewing()->text(), "Viewing  4 of  4");
    EXPECT_EQ(txtName()->text(), "Cherry, a title far wider than the list");
}

TEST_F(TitleFilterTest, EveryCommandActsOnTheCardNotOnTheRow) {
    const fs::path file = open();
    filterBy("b");
    ASSERT_EQ(shownTitles(), (QStringList{"Banana", "Blueberry"}));

    // Choosing the second row shows card 3, and the write-back goes into card 3.
    clickRow(1);
    EXPECT_EQ(state().CurrentCard, 3);
    EXPECT_EQ(txtName()->text(), "Blueberry");
    EXPECT_EQ(lblViewing()->text(), "Viewing  3 of  4");
    txtComments()->setPlainText("very blue");
    leaveContentsBox();
    EXPECT_EQ(decodedContents(readRecord(file, 3)).substr(0, 9), "very blue");
    EXPECT_EQ(decodedContents(readRecord(file, 2)).substr(0, 6), "yellow");

    // The Delete key in the list names the listed card and deletes it; the next card shown is
    // the next one listed.
    List1()->setFocus();
    prompter.answer(PromptAnswer::Yes);
    QTest::keyClick(List1(), Qt::Key_Delete);
    EXPECT_EQ(onlyPrompt().text, "Are you sure you want to delete\r\n" + padded("Blueberry"));
    EXPECT_EQ(titlesOf(file), (Titles{"Apple", "Banana", "Cherry"}));
    EXPECT_EQ(shownTitles(), QStringList{"Banana"});
    EXPECT_EQ(txtName()->text(), "Banana");
    EXPECT_EQ(List1()->currentIndex().row(), 0);

    // A card added that the filter hides is shown all the same, and the status says so.
    main().AddCard();
    txtName()->setText("Date");
    txtComments()->setPlainText("brown");
    main().SaveCard(quidxmain::SaveForm::Menu);
    EXPECT_EQ(titlesOf(file), (Titles{"Apple", "Banana", "Cherry", "Date"}));
    EXPECT_EQ(state().CurrentCard, 4);
    EXPECT_EQ(txtName()->text(), "Date");
    EXPECT_EQ(lblViewing()->text(), "Hidden by the filter");
    EXPECT_EQ(shownTitles(), QStringList{"Banana"});
    EXPECT_FALSE(List1()->currentIndex().isValid());

    // Retitled into the filter, it is listed and marked.
    main().EditTitle();
    txtName()->setText("Bilberry");
    main().SaveCard(quidxmain::SaveForm::Menu);
    EXPECT_EQ(titlesOf(file), (Titles{"Apple", "Banana", "Bilberry", "Cherry"}));
    EXPECT_EQ(shownTitles(), (QStringList{"Banana", "Bilberry"}));
    EXPECT_EQ(state().CurrentCard, 3);
    EXPECT_EQ(List1()->currentIndex().row(), 1);
    EXPECT_EQ(lblViewing()->text(), "Viewing  3 of  4");

    // The Search window shows a card the filter hides.
    main().showSearch();
    Search* search = main().searchWindow();
    search->txtSearchFor->setText("Cherry");
    search->optTitles->setChecked(true);
    search->cmdFind->click();
    EXPECT_EQ(state().CurrentCard, 4);
    EXPECT_EQ(txtName()->text(), "Cherry");
    EXPECT_EQ(lblViewing()->text(), "Hidden by the filter");
    search->close();

    // Deleting the last card listed leaves none shown.
    clickRow(1);
    prompter.answer(PromptAnswer::Yes);
    main().DeleteCard();
    onlyPrompt();
    EXPECT_EQ(titlesOf(file), (Titles{"Apple", "Banana", "Cherry"}));
    EXPECT_EQ(txtName()->text(), "Banana");
    prompter.answer(PromptAnswer::Yes);
    main().DeleteCard();
    onlyPrompt();
    EXPECT_EQ(titlesOf(file), (Titles{"Apple", "Cherry"}));
    EXPECT_EQ(shownTitles(), QStringList{});
    EXPECT_TRUE(txtName()->text().isEmpty());
    EXPECT_EQ(lblViewing()->text(), "0 of 2 cards");
}

TEST_F(TitleFilterTest, TheTickTakesInTheTextsAndAUnicodeFileIgnoresAccents) {
    const ScopedEnvironment collation("LC_ALL", "C.UTF-8");
    const fs::path file = dir / "cards.quidx";
    writeBytes(file, unicodeFileBytes({{"Ann", "zoe's friend"}, {"Bob", ""}, {"Zoë Baker", "Straße 1"}}));
    setSetting("DefaultFile", file.string());
    ASSERT_TRUE(start());
    showActive();

    filterBy("zoe");
    EXPECT_EQ(shownTitles(), QStringList{"Zoë Baker"});
    QTest::keyClick(&main(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(chkFilterTexts()->isChecked());
    waitForFilter(2);
    EXPECT_EQ(shownTitles(), (QStringList{"Ann", "Zoë Baker"}));
    EXPECT_EQ(lblViewing()->text(), "2 of 3 cards");

    txtFilter()->setText("strasse");
    waitForFilter(1);
    EXPECT_EQ(shownTitles(), QStringList{"Zoë Baker"});
    chkFilterTexts()->click();
    EXPECT_FALSE(action("mnuFilterTexts")->isChecked());
    EXPECT_EQ(shownTitles(), QStringList{});
}

TEST_F(TitleFilterTest, KeysInTheListJumpOrTypeIntoTheFilter) {
    open();
    List1()->setFocus();
    // Without the filter: Home, End and quickly typed letters jump.
    QTest::keyClick(List1(), Qt::Key_End);
    EXPECT_EQ(txtName()->text(), "Cherry");
    QTest::keyClick(List1(), Qt::Key_Home);
    EXPECT_EQ(txtName()->text(), "Apple");
    QTest::keyClicks(List1(), "bl");
    EXPECT_EQ(txtName()->text(), "Blueberry");
    EXPECT_TRUE(!txtFilter()->isVisible());

    // With it: what is typed in the list goes on in the box; Enter in the box goes on to the
    // first title found and shows it.
    filterBy("e");
    List1()->setFocus();
    QTest::keyClicks(List1(), "r");
    EXPECT_EQ(txtFilter()->text(), "er");
    EXPECT_TRUE(txtFilter()->hasFocus());
    EXPECT_EQ(shownTitles(), (QStringList{"Blueberry", "Cherry"}));
    main().selectListRow(0);  // Apple, hidden
    QTest::keyClick(txtFilter(), Qt::Key_Return);
    EXPECT_TRUE(List1()->hasFocus());
    EXPECT_EQ(txtName()->text(), "Blueberry");
    QTest::keyClick(List1(), Qt::Key_Backspace);
    EXPECT_EQ(txtFilter()->text(), "e");
    List1()->setFocus();
    QTest::keyClick(List1(), Qt::Key_Escape);
    EXPECT_TRUE(!txtFilter()->isVisible());
    EXPECT_TRUE(List1()->hasFocus());
    EXPECT_EQ(shownTitles().size(), 4);
}

TEST_F(TitleFilterTest, OpeningAnotherFilePutsTheFilterAway) {
    open();
    filterBy("b");
    const fs::path other = dir / "other.quidx";
    writeCardFile(other, {{"Bread", ""}, {"Milk", ""}});
    main().showOpenedFile(QString::fromStdString(other.string()));
    EXPECT_TRUE(!txtFilter()->isVisible());
    EXPECT_TRUE(txtFilter()->text().isEmpty());
    EXPECT_EQ(shownTitles(), (QStringList{"Bread", "Milk"}));
}

}  // namespace
}  // namespace quiddex::testing
