// The built-in help: the contents window's links, the one topic window with each topic's
// heading, icon, sizes and text, the toolbar legend, and Escape.

#include "AppFixture.h"

#include "ui/common/Twips.h"
#include "ui/help/HelpMain.h"
#include "ui/help/HelpViewer.h"
#include "ui/main/ToolbarButtons.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSvgRenderer>
#include <QTest>

namespace quiddex::testing {
namespace {

// Which toolbar picture a topic shows beside its heading; None moves the heading left.
enum class Icon { None, Add, Delete, Phone };

struct TopicCase {
    // Object name of the contents window's label that opens this topic.
    const char* link;
    const char* linkCaption;
    const char* heading;
    Icon icon;
    int windowHeight;  // twips, outer
    int textHeight;    // twips; 0: the legend
    const char* text;  // as the box shows it, line breaks as LF
};

// The topics as the user reads them, written out whole.
const TopicCase kTopics[] = {
    {"Label3", "Creating a New Card", "Adding A New Card", Icon::Add, 1920, 735,
     "     To add a new card select 'Edit' from the menu, then 'Add Card' or click the white, "
     "document button on the toobar.\n"},
    {"Label2", "Creating a New File", "Creating A New File", Icon::None, 1900, 760,
     "     From the menu select 'File', then 'New' and type the name of the file in the New File "
     "dialogue box. Quiddex automatically adds the '.quidx' extention."},
    {"Label4", "Deleting a Card", "Deleting A Card", Icon::Delete, 1800, 615,
     "     To delete a card, select it's title in the list box, then click the delete button or "
     "press the Delete Key.\n"},
    {"Label7", "Deleting a File", "Deleting A File", Icon::None, 2040, 900,
     "     From the menu select 'File', 'Delete' to open the File Delete Dialogue Box. Browse the "
     "directory to  find the file you want to delete and select 'Delete This File' or double "
     "click the file name."},
    {"Label10", "Importing a *.CRD", "Importing A *.crd File", Icon::None, 4860, 3735,
     "     From the menu select 'File', 'Import *.crd' to start the 'Open *.crd File to Import' "
     "dialogue box. Browse to find the file you want to import, highlight it and select 'Open'. "
     "This starts the Import Manager with the file you selected, choose 'import' to begin the "
     "import process.\n     If the file you chose to import contains more than 255 cards, enter "
     "the correct number of cards in the 'Total Cards To Import' input box. (This box will pop-up "
     "at the beginning of the import process.)\n\nTIPS\n\n1. Besure there are no blank cards in "
     "the file you are importing, either titles, contents or both.\n\n2. If any cards are "
     "completely or nearly filled with text, split these cards into 2 or more cards."},
    {"Label9", "Exporting", "Exporting Cards To A Text File", Icon::None, 1925, 740,
     "     Select 'File', then 'Export *.txt' from the menu to export all cards to a *.txt file. "
     "This is a great way back up your files!\n"},
    {"Label5", "Phone Call", "Dialing A Phone Number", Icon::Phone, 2475, 1335,
     "     Place the phone number on the first line of the card file OR using the mouse, "
     "highlight the number and click the 'hand holding receiver' toolbar button.\n     You can "
     "specify automatically adding a 1 for long distance and another number for an outside line "
     "by selected 'Options', then 'Phone Dialer' from the menu."},
    {"Label6", "Setting a default file", "Setting Your Default File", Icon::None, 2300, 1145,
     "     Your default file opens automatically when Quiddex starts. To set a default file, from "
     "the menu select, 'Options', then 'Default File', browse the open file dialogue box to find "
     "your file, highlight it and select 'Set As The Default File'\n"},
    {"Label1", "Tool Bar Buttons", "Tool Bar Buttons", Icon::None, 5820, 0, ""},
};

// Captions in toolbar order. The legend test indexes this array by kToolbarButtons' positions, so
// the two must keep the same order.
const char* const kLegend[] = {
    "Add A New Card", "Open A File", "Close The Current File", "Delete The Current Card",
    "Cancel A Title Edit Or Card Add", "Save An Edited Title Or New Card", "Edit A Card Title",
    "Cut Selected Text To The Clipboard", "Copy Selected Text to The Clipboard",
    "Paste From The Clipboard", "See What's On The Clipboard", "Dial A Phone Number From A Card",
    "Print The Current Card",
};

// Draws the SVG into a transparent premultiplied ARGB image of exactly this size, so it can be
// compared pixel by pixel with a label's picture in the same format.
QImage rendered(const QString& svg, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer(svg).render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

// The toolbar SVG is rendered at the size the label shows. A label with no picture gives a null
// image and fails.
bool showsToolbarPicture(const QLabel* label, const char* button) {
    const QImage shown = label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return !shown.isNull() && shown == rendered(QStringLiteral(":/toolbar/%1.svg").arg(QLatin1String(button)), shown.size());
}

class HelpTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(start());
    }

    // Opens the contents through the main window's action and finds it as a child of the main
    // window. It returns a value, so failures are only recorded and the result may be null.
    HelpMain* openContents() {
        action("mnuHelpContents")->trigger();
        auto* contents = main().findChild<HelpMain*>();
        EXPECT_NE(contents, nullptr);
        EXPECT_TRUE(contents && contents->isVisible());
        return contents;
    }

    // Reopens the contents window when it is missing or hidden, then clicks the link. Exactly one
    // HelpViewer is expected afterwards, whatever topic was shown before.
    HelpViewer* choose(const char* link) {
        HelpMain* contents = main().findChild<HelpMain*>();
        if (!contents || !contents->isVisible()) contents = openContents();
        auto* label = contents->findChild<QLabel*>(QLatin1String(link));
        EXPECT_NE(label, nullptr) << link;
        if (label) QTest::mouseClick(label, Qt::LeftButton);
        const auto viewers = main().findChildren<HelpViewer*>();
        EXPECT_EQ(viewers.size(), 1);
        return viewers.isEmpty() ? nullptr : viewers.front();
    }
};

TEST_F(HelpTest, ALinkReachedByTabOpensItsTopicWithEnter) {
    HelpMain* contents = openContents();
    ASSERT_NE(contents, nullptr);
    QLabel* first = contents->links.front();
    contents->activateWindow();
    // The window is made active and waited for first, so the focus-in actually reaches the link.
    ASSERT_TRUE(QTest::qWaitForWindowActive(contents));
    first->setFocus(Qt::TabFocusReason);
    // The focus shows: the link takes the selection's colours.
    EXPECT_EQ(first->palette().color(QPalette::WindowText), first->palette().color(QPalette::HighlightedText));
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(main().findChildren<HelpViewer*>().size(), 1);
}

TEST_F(HelpTest, ContentsListsTheNineTopicsAsLinksTopToBottom) {
    HelpMain* contents = openContents();
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->windowTitle(), "Quiddex Help");
    EXPECT_FALSE(contents->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(contents->Picture1->geometry(), contents->rect());
    EXPECT_EQ(contents->Picture1->palette().color(QPalette::Window), QColor(255, 255, 192));
    // Each label must sit below the one before and, from the third on, at the same step as the
    // previous gap; -1 marks not yet seen. Tops 100, 140, 180 pass, while 100, 140, 190 fail at
    // the third.
    int lastTop = -1, lastGap = -1;
    for (const TopicCase& topic : kTopics) {
        SCOPED_TRACE(topic.link);
        auto* label = contents->findChild<QLabel*>(QLatin1String(topic.link));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), topic.linkCaption);
        EXPECT_GT(label->y(), lastTop);
        if (lastTop >= 0) {
            if (lastGap >= 0) {
                EXPECT_EQ(label->y() - lastTop, lastGap);
            }
            lastGap = label->y() - lastTop;
        }
        lastTop = label->y();
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        EXPECT_TRUE(label->font().bold());
        EXPECT_TRUE(label->font().underline());
        EXPECT_EQ(label->font().pointSizeF(), 12);
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
        // Shown whole, inside the page.
        EXPECT_GE(label->width(), label->sizeHint().width());
        EXPECT_TRUE(contents->rect().contains(label->geometry()));
    }
}

TEST_F(HelpTest, EveryTopicShowsItsHeadingIconSizesAndText) {
    for (const TopicCase& topic : kTopics) {
        SCOPED_TRACE(topic.heading);
        HelpViewer* viewer = choose(topic.link);
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_EQ(viewer->windowTitle(), "Help Topic");
        EXPECT_EQ(viewer->lblHelpTopic->text(), topic.heading);
        // The heading starts further right when a picture sits beside it; both positions pass
        // through twips().
        EXPECT_EQ(viewer->lblHelpTopic->pos(), QPoint(twips(topic.icon == Icon::None ? 120 : 600), twips(120)));
        EXPECT_GE(viewer->lblHelpTopic->width(), viewer->lblHelpTopic->sizeHint().width());
        EXPECT_EQ(viewer->imgAdd->isVisible(), topic.icon == Icon::Add);
        EXPECT_EQ(viewer->imgDelete->isVisible(), topic.icon == Icon::Delete);
        EXPECT_EQ(viewer->ImgPhone->isVisible(), topic.icon == Icon::Phone);
        // The table keeps the outer height, and the viewer's own height is that value minus
        // HelpViewer's frame height.
        EXPECT_EQ(viewer->height(), twips(topic.windowHeight - HelpViewer::kFrameHeight));

        // A text height of 0 marks the legend topic: the text box is hidden at size 0×0, and the
        // legend rows show instead.
        const bool legend = topic.textHeight == 0;
        EXPECT_EQ(viewer->Text1->isVisible(), !legend);
        if (legend) {
            EXPECT_EQ(viewer->Text1->size(), QSize(0, 0));
        } else {
            EXPECT_EQ(viewer->Text1->geometry(), twipsRect(120, 600, 4695, topic.textHeight));
        }
        // The text is compared for the legend too, where it must be empty.
        EXPECT_EQ(viewer->Text1->toPlainText(), topic.text);
        for (QLabel* row : viewer->legendCaptions) EXPECT_EQ(row->isVisible(), legend);
        for (QLabel* row : viewer->legendPictures) EXPECT_EQ(row->isVisible(), legend);
    }
}

TEST_F(HelpTest, TextBoxIsReadOnlyDarkBlueOnPaleYellow) {
    HelpViewer* viewer = choose("Label3");
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->Text1->isReadOnly());
    EXPECT_EQ(viewer->Text1->palette().color(QPalette::Base), QColor(255, 255, 192));
    EXPECT_EQ(viewer->Text1->palette().color(QPalette::Text), QColor(0, 0, 128));
    EXPECT_TRUE(viewer->Text1->font().bold());
    // All three pictures must match their toolbar SVGs, including the two hidden for this topic.
    EXPECT_TRUE(showsToolbarPicture(viewer->imgAdd, "picAddCard"));
    EXPECT_TRUE(showsToolbarPicture(viewer->imgDelete, "picDeleteCard"));
    EXPECT_TRUE(showsToolbarPicture(viewer->ImgPhone, "picModem"));
}

TEST_F(HelpTest, LegendShowsEachToolbarPictureWithItsCaptionInToolbarOrder) {
    HelpViewer* viewer = choose("Label1");
    ASSERT_NE(viewer, nullptr);
    for (std::size_t i = 0; i < kToolbarButtons.size(); ++i) {
        SCOPED_TRACE(kLegend[i]);
        QLabel* picture = viewer->legendPictures[i];
        QLabel* caption = viewer->legendCaptions[i];
        EXPECT_EQ(caption->text(), kLegend[i]);
        EXPECT_TRUE(showsToolbarPicture(picture, kToolbarButtons[i].name));
        // Rows step down 360 twips from 600, so row 2 sits at 1320, and the captions share one
        // column at 960.
        EXPECT_EQ(picture->pos(), QPoint(twips(480), twips(600 + 360 * static_cast<int>(i))));
        EXPECT_EQ(caption->x(), twips(960));
        EXPECT_EQ(caption->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        // Every caption whole inside the window.
        EXPECT_GE(caption->width(), caption->sizeHint().width());
        EXPECT_TRUE(viewer->rect().contains(caption->geometry()));
    }
}

TEST_F(HelpTest, OneViewerServesEveryTopic) {
    HelpViewer* first = choose("Label1");
    // Choosing a second topic reuses the first viewer and hides the legend again.
    HelpViewer* second = choose("Label5");
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->lblHelpTopic->text(), "Dialing A Phone Number");
    EXPECT_FALSE(second->legendCaptions.front()->isVisible());
}

TEST_F(HelpTest, EscapeClosesEachHelpWindow) {
    HelpViewer* viewer = choose("Label3");
    ASSERT_NE(viewer, nullptr);
    QPointer<HelpViewer> shown(viewer);
    QTest::keyClick(viewer->Text1, Qt::Key_Escape);
    EXPECT_TRUE(!shown || !shown->isVisible());

    viewer = choose("Label1");
    shown = viewer;
    // The legend topic hides the text box, so Escape goes to the viewer itself.
    QTest::keyClick(viewer, Qt::Key_Escape);
    EXPECT_TRUE(!shown || !shown->isVisible());

    QPointer<HelpMain> contents(main().findChild<HelpMain*>());
    ASSERT_FALSE(contents.isNull());
    // The contents window is closed by Escape on its background picture, which fills the whole
    // window.
    QTest::keyClick(contents->Picture1, Qt::Key_Escape);
    EXPECT_TRUE(!contents || !contents->isVisible());
}

}  // namespace
}  // namespace quiddex::testing
