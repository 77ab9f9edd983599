// The Search window: finding the next card by title or contents from where the last match
// left off, the indicator's dots, the end of a search, and what it shows in the main window.

#include "AppFixture.h"

#include "ui/main/quidxmain.h"
#include "ui/search/Search.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace quiddex::testing {
namespace {

// Tells find() which option button to check; a freshly opened window has neither checked, so a
// test that wants no option clicks Find itself instead of calling find().
enum class Field { Titles, Contents };

// Each test starts the application on a default card file, drives the Search window through the
// main window's menu action and button clicks, and reads the end-of-search notice through
// onlyPrompt().
class SearchTest : public AppFixture {
protected:
    void startWith(const std::vector<Card>& cards) {
        defaultFile(cards);
        ASSERT_TRUE(start());
    }

    Search* window() { return main().searchWindow(); }
    // A second trigger while the window is open brings the same window forward, so open() can also
    // be used to check that nothing is reset.
    Search* open() {
        action("mnuSearch")->trigger();
        EXPECT_NE(window(), nullptr);
        return window();
    }

    // Sets up the window as the user would and clicks Find.
    void find(const QString& text, Field field, bool matchCase = false) {
        // Reuses an open window so its SearchPosition carries over between calls; a window opened
        // anew starts again at card 1.
        Search* w = window() ? window() : open();
        ASSERT_NE(w, nullptr);
        w->txtSearchFor->setText(text);
        (field == Field::Titles ? w->optTitles : w->optContent)->setChecked(true);
        // Set on every call so a previous call's case setting never carries into the next search.
        w->chkMatchCase->setChecked(matchCase);
        QTest::mouseClick(w->cmdFind, Qt::LeftButton);
    }

    // The card the main window shows after a Find, by record number (0: none).
    int shownCard() { return state().CurrentCard; }

    // "No matches found" was reported and the window closed.
    void expectSearchEnded() {
        // The notice is a plain Ok message, which ScriptedPrompter answers without a scripted
        // answer.
        Prompt p = onlyPrompt();
        EXPECT_EQ(p.text, "No matches found");
        EXPECT_EQ(p.title, "Quiddex");
        EXPECT_EQ(p.icon, PromptIcon::Information);
        EXPECT_EQ(p.buttons, PromptButtons::Ok);
        // The main window forgets the Search window at once, even though the object itself is
        // deleted later (see the indicator test).
        EXPECT_EQ(window(), nullptr);
    }

    // Titles are "Card 01" to "Card NN", zero-padded to two digits, with empty contents; for count
    // 25 the last is "Card 25". None contains "Mark", so tests plant matches by overwriting
    // titles.
    static std::vector<Card> numberedCards(int count) {
        std::vector<Card> cards;
        for (int n = 1; n <= count; ++n) cards.push_back({QString("Card %1").arg(n, 2, 10, QChar('0')).toStdString(), ""});
        return cards;
    }
};

TEST_F(SearchTest, OpensClearAtCardOneAndEnterStartsNothing) {
    startWith({{"Ann", ""}});
    Search* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Search");
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w->SearchPosition, 1);
    EXPECT_EQ(w->cmdFind->text(), "Find");
    EXPECT_FALSE(w->optTitles->isChecked());
    EXPECT_FALSE(w->optContent->isChecked());
    EXPECT_FALSE(w->chkMatchCase->isChecked());
    EXPECT_FALSE(w->lblSearchIndicator->isVisible());
    EXPECT_FALSE(txtToolTip()->isVisible());
    EXPECT_TRUE(main().closeTipsRunning());

    w->optTitles->setChecked(true);
    // Return in the text box runs no search: nothing is shown and the button keeps its "Find"
    // caption.
    QTest::keyClick(w->txtSearchFor, Qt::Key_Return);
    EXPECT_EQ(shownCard(), 0);
    EXPECT_EQ(w->cmdFind->text(), "Find");
}

// Empty text matches every card, so each Find shows the next record and sets SearchPosition one
// past it; the fourth Find runs past card 3, ends the search and leaves card 3 shown.
TEST_F(SearchTest, EmptyTextStepsThroughTheCardsOneByOneThenEnds) {
    startWith({{"Ann", ""}, {"Bob", ""}, {"Cy", ""}});
    for (int n = 1; n <= 3; ++n) {
        find("", Field::Titles);
        ASSERT_NE(window(), nullptr);
        EXPECT_EQ(shownCard(), n);
        EXPECT_EQ(window()->SearchPosition, n + 1);
        EXPECT_EQ(window()->cmdFind->text(), "Find Next");
        EXPECT_FALSE(window()->lblSearchIndicator->isVisible());
    }
    find("", Field::Titles);
    expectSearchEnded();
    EXPECT_EQ(shownCard(), 3);

    // The next opening starts at card 1 again.
    Search* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->SearchPosition, 1);
    EXPECT_EQ(again->cmdFind->text(), "Find");
}

TEST_F(SearchTest, MatchIsShownAsAListClickShowsIt) {
    startWith({{"Ann", "first"}, {"Bob", "12 Elm Street"}, {"Cy", ""}});
    // Matching ignores case by default: "elm" finds "Elm"; the list row is zero-based, so record 2
    // is row 1.
    find("elm", Field::Contents);
    EXPECT_EQ(shownCard(), 2);
    EXPECT_EQ(List1()->currentIndex().row(), 1);
    EXPECT_EQ(txtName()->text(), "Bob");
    EXPECT_EQ(txtComments()->toPlainText(), "12 Elm Street");
    EXPECT_EQ(lblViewing()->text(), "Viewing  2 of  3");
}

// Per the test name, a 64-character title and 600-character contents fill their fields, so a
// single space matches only where a field is shorter.
TEST_F(SearchTest, BlankMatchesOnlyFieldsShorterThanTheirWidth) {
    const std::string fullTitle(64, 'T');
    const std::string fullContents(600, 'c');
    startWith({{fullTitle, fullContents}, {"Short", fullContents}, {fullTitle, "short"}});
    find(" ", Field::Titles);
    EXPECT_EQ(shownCard(), 2);
    // The second titles search resumes at card 3, whose title is full, so it ends; the contents
    // search then opens a new window, starts at card 1 and matches only card 3.
    find(" ", Field::Titles);
    expectSearchEnded();

    find(" ", Field::Contents);
    EXPECT_EQ(shownCard(), 3);
}

TEST_F(SearchTest, NeitherOptionChosenDoesNothing) {
    startWith({{"Ann", ""}});
    Search* w = open();
    ASSERT_NE(w, nullptr);
    w->txtSearchFor->setText("Ann");
    // With no option chosen the click neither closes the window, moves SearchPosition, nor shows a
    // card.
    QTest::mouseClick(w->cmdFind, Qt::LeftButton);
    EXPECT_EQ(window(), w);
    EXPECT_EQ(w->SearchPosition, 1);
    EXPECT_EQ(w->cmdFind->text(), "Find");
    EXPECT_EQ(shownCard(), 0);
    EXPECT_FALSE(w->lblSearchIndicator->isVisible());
}

TEST_F(SearchTest, MatchInTheLastCardThenTheSearchEndsWithoutWrapping) {
    startWith({{"Apple", ""}, {"Pear", ""}, {"Apple tart", ""}});
    find("apple", Field::Titles);
    find("apple", Field::Titles);
    EXPECT_EQ(shownCard(), 3);
    find("apple", Field::Titles);
    expectSearchEnded();
    EXPECT_EQ(shownCard(), 3);
}

// The search resumes from SearchPosition, not from the shown card: after the match in 2, showing
// row 0 and changing to "apple" in contents still finds 3, not 1, and "bob" then matches "bob's
// apple" in 4.
TEST_F(SearchTest, ChangedTextOrFieldContinuesAfterTheLastMatch) {
    startWith({{"Ann", "apple"}, {"Bob", "pear"}, {"Cy", "apple pie"}, {"Di", "bob's apple"}});
    find("Bob", Field::Titles);
    EXPECT_EQ(shownCard(), 2);
    // Neither the card shown in the main window nor a new text or field starts over.
    main().selectListRow(0);
    find("apple", Field::Contents);
    EXPECT_EQ(shownCard(), 3);
    find("bob", Field::Contents);
    EXPECT_EQ(shownCard(), 4);
}

TEST_F(SearchTest, MatchCaseDecidesWhetherCapitalsMatch) {
    startWith({{"Ann", "APPLE tree"}, {"Bob", "apple pie"}});
    struct Case {
        bool matchCase;
        int expected;
    };
    // Without match case "apple" matches "APPLE tree" in card 1; with it only card 2 matches.
    // Closing the window between passes resets the position.
    for (const Case c : {Case{false, 1}, Case{true, 2}}) {
        SCOPED_TRACE(c.matchCase ? "match case" : "any case");
        find("apple", Field::Contents, c.matchCase);
        EXPECT_EQ(shownCard(), c.expected);
        window()->close();  // the next search starts at card 1 again
    }
}

// The dots count only the current Find, one per record number divisible by ten passed without
// matching; cards[6] is record 7 and cards[11] record 12. The first Find covers 1 to 7, so no dot.
TEST_F(SearchTest, IndicatorGainsADotForEveryTenthRecordNumberPassed) {
    std::vector<Card> cards = numberedCards(25);
    cards[6].title = "Mark 07";
    cards[11].title = "Mark 12";
    startWith(cards);
    Search* w = open();
    ASSERT_NE(w, nullptr);
    find("Mark", Field::Titles);
    EXPECT_EQ(shownCard(), 7);
    EXPECT_EQ(w->lblSearchIndicator->text(), "Searching");
    // From record 8: record 10 is passed before the match in 12.
    find("Mark", Field::Titles);
    EXPECT_EQ(shownCard(), 12);
    EXPECT_EQ(w->lblSearchIndicator->text(), "Searching.");
    EXPECT_FALSE(w->lblSearchIndicator->isVisible());
    EXPECT_EQ(w->lblSearchIndicator->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    // From record 13 to the last, 25: record 20 only. The closed window goes once events run.
    QPointer<Search> closing(w);
    find("Mark", Field::Titles);
    expectSearchEnded();
    ASSERT_FALSE(closing.isNull());
    EXPECT_EQ(closing->lblSearchIndicator->text(), "Searching.");
}

// Resuming at a tenth record counts it (10 in the second step), but a tenth record that is itself
// the match (20) adds no dot; steps 9 and 10 of the cards, 20 and 21, show a resume right after a
// match.
TEST_F(SearchTest, FindNextResumingAtATenthRecordCountsItsDot) {
    std::vector<Card> cards = numberedCards(35);
    for (int n : {9, 11, 19, 20, 21}) cards[n - 1].title = "Mark " + std::to_string(n);
    startWith(cards);
    struct Step {
        int match;  // 0: the search reaches the end
        const char* indicator;
    };
    const Step steps[] = {
        {9, "Searching"},    // records 1 to 8
        {11, "Searching."},  // resumes at 10, the match's neighbour: 10 is passed
        {19, "Searching"},   // 12 to 18
        {20, "Searching"},   // resumes at 20 and matches there: a match is no record passed
        {21, "Searching"},   // resumes at 21
        {0, "Searching."},   // 22 to 35 passes 30
    };
    // A QPointer turns a deleted window into a failed assertion instead of a dangling read; the
    // last step reads the indicator after the end, before deferred deletion runs.
    QPointer<Search> w = open();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.match);
        ASSERT_FALSE(w.isNull());
        find("Mark", Field::Titles);
        if (step.match) {
            EXPECT_EQ(shownCard(), step.match);
            EXPECT_EQ(w->SearchPosition, step.match + 1);
        } else {
            expectSearchEnded();
        }
        EXPECT_EQ(w->lblSearchIndicator->text(), step.indicator);
    }
}

TEST_F(SearchTest, NoFileOpenEndsTheSearch) {
    startWith({{"Ann", ""}});
    // With no file open even empty text ends the search at once.
    main().showNoFile();
    find("", Field::Titles);
    expectSearchEnded();
}

TEST_F(SearchTest, EscapeClosesAndShowingAgainOnlyBringsItForward) {
    startWith({{"Ann", ""}, {"Bob", ""}});
    find("", Field::Titles);
    Search* w = window();
    ASSERT_NE(w, nullptr);
    open();
    EXPECT_EQ(window(), w);
    // Reopening keeps position 2 and the "Find Next" caption; Escape then closes the window and
    // the main window forgets it.
    EXPECT_EQ(w->SearchPosition, 2);
    EXPECT_EQ(w->cmdFind->text(), "Find Next");
    QTest::keyClick(w->txtSearchFor, Qt::Key_Escape);
    EXPECT_EQ(window(), nullptr);
}

TEST_F(SearchTest, RetitledCardGoesBackBeforeTheSearchReadsTheFile) {
    startWith({{"Ann", ""}, {"Bob", "x"}, {"Cy", "find me"}});
    main().selectListRow(1);
    main().EditTitle();
    ASSERT_TRUE(main().isRetitling());
    // Find ends the retitling of record 2 before searching, then shows card 3.
    find("find", Field::Contents);
    EXPECT_FALSE(main().isRetitling());
    EXPECT_EQ(shownCard(), 3);
    EXPECT_EQ(txtName()->text(), "Cy");
}

TEST_F(SearchTest, TextsShowWholeInTheirControls) {
    startWith({{"Ann", ""}, {"Bob", ""}});
    Search* w = open();
    ASSERT_NE(w, nullptr);
    // Sets the longest captions the window shows so each can be checked to fit whole inside its
    // control, and each control inside the window.
    w->cmdFind->setText("Find Next");
    w->lblSearchIndicator->setText("Searching...");
    for (QLabel* label : {w->Label1, w->lblSearchIndicator}) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_LE(QFontMetricsF(label->font()).horizontalAdvance(label->text()), label->contentsRect().width());
        EXPECT_TRUE(w->rect().contains(label->geometry()));
    }
    for (QAbstractButton* box : std::initializer_list<QAbstractButton*>{w->optTitles, w->optContent, w->chkMatchCase}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_LE(box->sizeHint().width(), box->width());
        EXPECT_TRUE(w->rect().contains(box->geometry()));
    }
    // A push button's text has only the style's contents rectangle, which is narrower than the
    // button, so the caption is measured against that.
    QStyleOptionButton option;
    option.initFrom(w->cmdFind);
    option.text = w->cmdFind->text();
    const QRect room = w->cmdFind->style()->subElementRect(QStyle::SE_PushButtonContents, &option, w->cmdFind);
    EXPECT_LE(QFontMetricsF(w->cmdFind->font()).horizontalAdvance(w->cmdFind->text()), room.width());
    EXPECT_TRUE(w->rect().contains(w->cmdFind->geometry()));
    EXPECT_TRUE(w->rect().contains(w->txtSearchFor->geometry()));
}

}  // namespace
}  // namespace quiddex::testing
