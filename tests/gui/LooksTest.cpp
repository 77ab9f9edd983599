// The main window's colours and fonts: the stored ones at start-up, the colour window's
// targets, bars, boxes and palette, Preview, Undo Preview and Apply, and the font entries of the
// Options menu over a scripted font dialog.

#include "AppFixture.h"

#include "ui/common/FitText.h"
#include "ui/common/Twips.h"
#include "ui/looks/FontChooser.h"
#include "ui/looks/MainLooks.h"
#include "ui/looks/quidxFormColor.h"

#include <QFrame>
#include <QPointer>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <optional>
#include <utility>

// Failures show colours by their values.
inline void PrintTo(const QColor& colour, std::ostream* out) {
    *out << '(' << colour.red() << ", " << colour.green() << ", " << colour.blue() << ')';
}

namespace quiddex::testing {
namespace {

// The font dialog as the test answers it: a font chosen, or cancelled (the preset comes back).
class ScriptedFontChooser : public FontChooser {
public:
    QFont chooseFont(const QFont& preset, QWidget*) override {
        presets.append(preset);
        return answer ? *answer : preset;
    }
    std::optional<QFont> answer;
    QList<QFont> presets;
};

QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

class LooksTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        app->useFontChooser(fontDialog);
    }

    // Leaves the program and starts it again over the same settings.
    void restart() {
        app = std::make_unique<App>(*settings, prompter, os);
        app->onEndProgram = [this] { programEnded = true; };
        app->useClipboard(clipboard);
        app->useFontChooser(fontDialog);
        ASSERT_TRUE(start());
    }

    QWidget* background() { return control<QWidget>("client"); }
    QColor windowColour() { return background()->palette().color(QPalette::Window); }
    QColor listColour() { return List1()->palette().color(QPalette::Base); }
    QColor boxColour(QWidget* box) {
        // The same in every state: the title box is disabled while a card is only read.
        const QColor active = box->palette().color(QPalette::Active, QPalette::Base);
        EXPECT_EQ(box->palette().color(QPalette::Disabled, QPalette::Base), active);
        return active;
    }

    quidxFormColor* colourWindow() {
        action("mnuFormColor")->trigger();
        quidxFormColor* w = main().looks().colorWindow();
        EXPECT_NE(w, nullptr);
        return w;
    }
    // What the window shows as its working colour: bars, boxes and sample agree on it.
    static QColor shown(quidxFormColor* w) {
        const QColor bars = rgb(w->scrRed->value(), w->scrGreen->value(), w->scrBlue->value());
        EXPECT_EQ(w->txtRed->text().toInt(), bars.red());
        EXPECT_EQ(w->txtGreen->text().toInt(), bars.green());
        EXPECT_EQ(w->txtBlue->text().toInt(), bars.blue());
        EXPECT_EQ(w->picColor->palette().color(QPalette::Window), bars);
        const Rgb working = w->workingColor();
        EXPECT_EQ(rgb(working.red, working.green, working.blue), bars);
        return bars;
    }
    static void setBars(quidxFormColor* w, int r, int g, int b) {
        w->scrRed->setValue(r);
        w->scrGreen->setValue(g);
        w->scrBlue->setValue(b);
    }

    static void expectFont(QWidget* control, const QString& face, bool bold, bool italic, double points) {
        EXPECT_EQ(control->font().family(), face) << control->objectName().toStdString();
        EXPECT_EQ(control->font().bold(), bold) << control->objectName().toStdString();
        EXPECT_EQ(control->font().italic(), italic) << control->objectName().toStdString();
        EXPECT_DOUBLE_EQ(control->font().pointSizeF(), points) << control->objectName().toStdString();
    }
    void storeFont(const char* prefix, const char* face, const char* bold, const char* italic, const char* size) {
        const std::string key(prefix);
        setSetting(key, face);
        setSetting(key + "Bold", bold);
        setSetting(key + "Italic", italic);
        setSetting(key + "FontSize", size);
    }
    std::vector<std::string> storedFont(const char* prefix) {
        const std::string key(prefix);
        return {setting(key), setting(key + "Bold"), setting(key + "Italic"), setting(key + "FontSize")};
    }

    ScriptedFontChooser fontDialog;
};

TEST_F(LooksTest, NothingStoredStartsWithTheStartUpDefaultsAndTheWindowOffersItsOwn) {
    ASSERT_TRUE(start());
    EXPECT_EQ(windowColour(), rgb(127, 127, 127));
    EXPECT_EQ(listColour(), rgb(255, 255, 200));
    EXPECT_EQ(boxColour(txtName()), rgb(255, 255, 255));
    EXPECT_EQ(boxColour(txtComments()), rgb(255, 255, 255));

    quidxFormColor* w = colourWindow();
    EXPECT_EQ(w->windowTitle(), "Window Color");
    EXPECT_EQ(w->height(), twips(2490));
    EXPECT_EQ(w->target(), ColorTarget::None);
    for (QLineEdit* box : {w->txtRed, w->txtGreen, w->txtBlue}) EXPECT_TRUE(box->text().isEmpty());
    for (QScrollBar* bar : {w->scrRed, w->scrGreen, w->scrBlue}) EXPECT_EQ(bar->value(), 0);

    struct Case {
        QRadioButton* option;
        QColor offered;
    } cases[] = {{w->optForm, rgb(128, 128, 128)}, {w->optList, rgb(255, 255, 192)}, {w->optText, rgb(255, 255, 255)}};
    for (const Case& c : cases) {
        QTest::mouseClick(c.option, Qt::LeftButton);
        EXPECT_EQ(shown(w), c.offered) << c.option->text().toStdString();
    }
    // Choosing a target changes nothing in the main window.
    EXPECT_EQ(windowColour(), rgb(127, 127, 127));
    EXPECT_EQ(listColour(), rgb(255, 255, 200));
}

TEST_F(LooksTest, StoredColoursColourTheMainWindowAtStartUp) {
    setSetting("FormColor", " 10, 20, 30");
    setSetting("ListColor", " 200");  // one number and no comma: red only
    setSetting("TextColor", "1,2,3");
    ASSERT_TRUE(start());
    EXPECT_EQ(windowColour(), rgb(10, 20, 30));
    // The background picture only shades the colour: below the contents box it shows through.
    // A grab is in the screen's pixels: at 200% a point of the window is two of them across.
    auto colourAt = [](QWidget* w, QPoint at) {
        const QImage shot = w->grab().toImage();
        return shot.pixelColor((QPointF(at) * shot.devicePixelRatio()).toPoint());
    };
    const QColor seen = colourAt(background(), QPoint(twips(1500), twips(3750)));
    for (auto [got, wanted] : {std::pair{seen.red(), 10}, {seen.green(), 20}, {seen.blue(), 30}})
        EXPECT_NEAR(got, wanted, 12) << seen.name().toStdString();
    // The status line keeps its grey panels, so its black text stays readable.
    for (const char* panel : {"PicFileName", "Picture2"}) {
        QWidget* frame = control<QWidget>(panel);
        EXPECT_EQ(colourAt(frame, frame->rect().center()), rgb(128, 128, 128)) << panel;
    }
    EXPECT_EQ(listColour(), rgb(200, 0, 0));
    EXPECT_EQ(boxColour(txtName()), rgb(1, 2, 3));
    EXPECT_EQ(boxColour(txtComments()), rgb(1, 2, 3));

    // A value of blanks only is no colour to the colour window, which offers its default.
    setSetting("FormColor", "   ");
    quidxFormColor* w = colourWindow();
    QTest::mouseClick(w->optForm, Qt::LeftButton);
    EXPECT_EQ(shown(w), rgb(128, 128, 128));
    QTest::mouseClick(w->optList, Qt::LeftButton);
    EXPECT_EQ(shown(w), rgb(200, 0, 0));
}

TEST_F(LooksTest, ApplyStoresTheTargetsColourAloneAndTheNextStartShowsIt) {
    ASSERT_TRUE(start());
    quidxFormColor* w = colourWindow();
    QTest::mouseClick(w->optList, Qt::LeftButton);
    setBars(w, 0, 128, 255);
    QTest::mouseClick(w->cmdApply, Qt::LeftButton);
    EXPECT_EQ(setting("ListColor"), " 0, 128, 255");
    EXPECT_EQ(setting("FormColor"), "");
    EXPECT_EQ(setting("TextColor"), "");
    EXPECT_EQ(listColour(), rgb(0, 128, 255));

    QTest::mouseClick(w->optText, Qt::LeftButton);
    QTest::mouseClick(w->cmdApply, Qt::LeftButton);
    EXPECT_EQ(setting("TextColor"), " 255, 255, 255");

    restart();
    EXPECT_EQ(listColour(), rgb(0, 128, 255));
    EXPECT_EQ(windowColour(), rgb(127, 127, 127));
}

TEST_F(LooksTest, TypedNumbersAndSwatchesMoveTheBars) {
    ASSERT_TRUE(start());
    quidxFormColor* w = colourWindow();
    // Typed key by key: the red bar goes to its end and writes its position back.
    QTest::keyClicks(w->txtRed, QStringLiteral("300"));
    EXPECT_EQ(w->scrRed->value(), 255);
    EXPECT_EQ(w->txtRed->text(), "255");
    EXPECT_EQ(w->workingColor().red, 255);

    struct Case {
        QLineEdit* box;
        const char* text;
        QScrollBar* bar;
        int value;
        const char* shownAfter;  // a bar that moves writes its position back into the box
    } cases[] = {
        {w->txtGreen, "12.6", w->scrGreen, 13, "13"}, {w->txtBlue, "255.6", w->scrBlue, 255, "255"},
        {w->txtBlue, "7 apples", w->scrBlue, 7, "7"}, {w->txtRed, "none", w->scrRed, 0, "0"},
    };
    for (const Case& c : cases) {
        c.box->setText(QLatin1String(c.text));
        EXPECT_EQ(c.bar->value(), c.value) << c.text;
        EXPECT_EQ(c.box->text(), c.shownAfter) << c.text;
    }
    EXPECT_EQ(shown(w), rgb(0, 13, 7));

    // The palette: the window grows to show it, each swatch in its colour and giving it.
    QTest::mouseClick(w->cmdPalette, Qt::LeftButton);
    EXPECT_EQ(w->height(), twips(3600));
    ASSERT_EQ(w->swatches.size(), 16);
    for (std::size_t i = 0; i < quidxFormColor::kPalette.size(); ++i) {
        const auto& swatch = quidxFormColor::kPalette[i];
        QFrame* picture = w->findChild<QFrame*>(QLatin1String(swatch.name));
        ASSERT_NE(picture, nullptr) << swatch.name;
        const QColor colour = rgb(swatch.colour.red, swatch.colour.green, swatch.colour.blue);
        EXPECT_EQ(picture->palette().color(QPalette::Window), colour) << swatch.name;
        QTest::mouseClick(picture, Qt::LeftButton);
        EXPECT_EQ(shown(w), colour) << swatch.name;
    }
    // And from the keyboard: Tab reaches a swatch, whose frame thickens, and Space takes it.
    QFrame* white = w->findChild<QFrame*>(QStringLiteral("PicWhite"));
    ASSERT_NE(white, nullptr);
    const int frame = white->lineWidth();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    white->setFocus(Qt::TabFocusReason);
    EXPECT_GT(white->lineWidth(), frame);
    QTest::keyClick(white, Qt::Key_Space);
    EXPECT_EQ(shown(w), rgb(255, 255, 255));
    // Back to the last swatch taken above, for what follows.
    QTest::mouseClick(w->swatches.back(), Qt::LeftButton);
    QTest::mouseClick(w->cmdClose, Qt::LeftButton);
    EXPECT_EQ(w->height(), twips(2490));
}

TEST_F(LooksTest, UndoPreviewPutsBackTheStoredColourEverywhere) {
    setSetting("ListColor", " 10, 20, 30");
    ASSERT_TRUE(start());
    quidxFormColor* w = colourWindow();

    // Nothing stored for Window: the colour window's default comes back, not the start-up one.
    QTest::mouseClick(w->optForm, Qt::LeftButton);
    setBars(w, 1, 2, 3);
    QTest::mouseClick(w->cmdPreview, Qt::LeftButton);
    EXPECT_EQ(windowColour(), rgb(1, 2, 3));
    EXPECT_EQ(setting("FormColor"), "");
    QTest::mouseClick(w->cmdUndo, Qt::LeftButton);
    EXPECT_EQ(windowColour(), rgb(128, 128, 128));
    EXPECT_EQ(shown(w), rgb(128, 128, 128));

    // All three components come back, not only the first bar set.
    QTest::mouseClick(w->optList, Qt::LeftButton);
    setBars(w, 200, 150, 100);
    QTest::mouseClick(w->cmdPreview, Qt::LeftButton);
    EXPECT_EQ(listColour(), rgb(200, 150, 100));
    QTest::mouseClick(w->cmdUndo, Qt::LeftButton);
    EXPECT_EQ(listColour(), rgb(10, 20, 30));
    EXPECT_EQ(shown(w), rgb(10, 20, 30));
    EXPECT_EQ(setting("ListColor"), " 10, 20, 30");
}

TEST_F(LooksTest, WithoutATargetNothingChangesAndNothingIsStored) {
    ASSERT_TRUE(start());
    quidxFormColor* w = colourWindow();
    setBars(w, 9, 99, 199);
    QTest::mouseClick(w->cmdPreview, Qt::LeftButton);
    QTest::mouseClick(w->cmdApply, Qt::LeftButton);
    EXPECT_EQ(windowColour(), rgb(127, 127, 127));
    EXPECT_EQ(listColour(), rgb(255, 255, 200));
    EXPECT_EQ(boxColour(txtComments()), rgb(255, 255, 255));
    for (const char* key : {"FormColor", "ListColor", "TextColor"}) EXPECT_EQ(setting(key), "") << key;
    // Undo Preview reads no colour at all: the bars go to 0, the main window stays.
    QTest::mouseClick(w->cmdUndo, Qt::LeftButton);
    EXPECT_EQ(shown(w), rgb(0, 0, 0));
    EXPECT_EQ(windowColour(), rgb(127, 127, 127));
}

TEST_F(LooksTest, TheColourWindowIsOneWindowThatKeepsItsWorkUntilClosed) {
    ASSERT_TRUE(start());
    quidxFormColor* w = colourWindow();
    QTest::mouseClick(w->optText, Qt::LeftButton);
    setBars(w, 5, 6, 7);
    EXPECT_EQ(colourWindow(), w);
    EXPECT_EQ(w->target(), ColorTarget::Text);
    EXPECT_EQ(shown(w), rgb(5, 6, 7));
    w->close();
    quidxFormColor* again = colourWindow();
    EXPECT_EQ(again->target(), ColorTarget::None);
    EXPECT_TRUE(again->txtRed->text().isEmpty());
}

TEST_F(LooksTest, EscapeInABoxClosesTheColourWindowAndStoresNothing) {
    ASSERT_TRUE(start());
    for (int box = 0; box < 3; ++box) {
        quidxFormColor* w = colourWindow();
        QPointer<quidxFormColor> open(w);
        QTest::mouseClick(w->optList, Qt::LeftButton);
        QLineEdit* typed = std::array{w->txtRed, w->txtGreen, w->txtBlue}[static_cast<std::size_t>(box)];
        QTest::keyClicks(typed, QStringLiteral("9"));
        QTest::keyClick(typed, Qt::Key_Escape);
        EXPECT_TRUE(open.isNull() || !open->isVisible()) << box;
        EXPECT_EQ(main().looks().colorWindow(), nullptr) << box;
    }
    EXPECT_EQ(setting("ListColor"), "");
    EXPECT_EQ(listColour(), rgb(255, 255, 200));
}

// The text of the list and of both boxes, plain and selected, in every state of the control.
struct TextSeen {
    QColor text;
    bool selectedReads;
};
TextSeen textOf(QWidget* control) {
    const QPalette pal = control->palette();
    TextSeen seen{pal.color(QPalette::Active, QPalette::Text), true};
    auto rgbOf = [](const QColor& c) { return Rgb{c.red(), c.green(), c.blue()}; };
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(pal.color(group, QPalette::Text), seen.text) << control->objectName().toStdString() << group;
        EXPECT_GE(contrastRatio(rgbOf(pal.color(group, QPalette::Base)), rgbOf(pal.color(group, QPalette::Text))),
                  kReadableContrast)
            << control->objectName().toStdString() << group;
        seen.selectedReads &= contrastRatio(rgbOf(pal.color(group, QPalette::Highlight)),
                                            rgbOf(pal.color(group, QPalette::HighlightedText))) >= kReadableContrast;
    }
    return seen;
}

TEST_F(LooksTest, EverySwatchAsEveryBackgroundLeavesItsTextReadable) {
    defaultFile({{"Ann", "first"}, {"Bob", "second"}});
    ASSERT_TRUE(start());
    main().selectListRow(1);
    quidxFormColor* w = colourWindow();
    for (QRadioButton* target : {w->optList, w->optText}) {
        QTest::mouseClick(target, Qt::LeftButton);
        for (const auto& swatch : quidxFormColor::kPalette) {
            SCOPED_TRACE(swatch.name);
            QTest::mouseClick(w->findChild<QFrame*>(QLatin1String(swatch.name)), Qt::LeftButton);
            QTest::mouseClick(w->cmdPreview, Qt::LeftButton);
            // textOf measures each control's text and selection against its background.
            const auto controls = target == w->optList ? QList<QWidget*>{List1()}
                                                       : QList<QWidget*>{txtName(), txtComments()};
            for (QWidget* control : controls) EXPECT_TRUE(textOf(control).selectedReads) << control->objectName().toStdString();
        }
    }
}

TEST_F(LooksTest, TextTurnsLightOnADarkBackgroundAndBackOnALightOne) {
    const QColor navy = rgb(0, 0, 128), black = rgb(0, 0, 0), grey = rgb(64, 64, 64), white = rgb(255, 255, 255);
    setSetting("ListColor", " 0, 64, 128");  // the Dark Blue swatch
    setSetting("TextColor", " 0, 0, 0");     // Black
    defaultFile({{"Ann", "first"}, {"Bob", "second"}});
    ASSERT_TRUE(start());
    main().selectListRow(1);
    for (QWidget* control : {static_cast<QWidget*>(List1()), static_cast<QWidget*>(txtName()),
                             static_cast<QWidget*>(txtComments())}) {
        const TextSeen seen = textOf(control);
        EXPECT_EQ(seen.text, white) << control->objectName().toStdString();
        EXPECT_TRUE(seen.selectedReads) << control->objectName().toStdString();
    }
    // Drawn, the titles stand out from their rows: light on the dark list, and on the
    // selection's colour in the selected row.
    const QImage list = List1()->viewport()->grab().toImage();
    auto rgbAt = [&](int x, int y) {
        const QColor c = list.pixelColor(x, y);
        return Rgb{c.red(), c.green(), c.blue()};
    };
    for (int row = 0; row < 2; ++row) {
        const QRect rect = List1()->visualRect(List1()->model()->index(row, 0));
        const Rgb rowColour = rgbAt(rect.right() - 2, rect.center().y());  // right of the short title
        double most = 1;
        for (int x = rect.left(); x <= rect.right(); ++x)
            for (int y = rect.top(); y <= rect.bottom(); ++y) most = std::max(most, contrastRatio(rowColour, rgbAt(x, y)));
        EXPECT_GE(most, kReadableContrast) << row;
    }
    EXPECT_EQ(List1()->viewport()->palette().color(QPalette::Base), rgb(0, 64, 128));

    // Light swatches give the design's colours back: navy titles, a black title, grey contents.
    quidxFormColor* w = colourWindow();
    QTest::mouseClick(w->optList, Qt::LeftButton);
    setBars(w, 255, 255, 192);
    QTest::mouseClick(w->cmdPreview, Qt::LeftButton);
    EXPECT_EQ(textOf(List1()).text, navy);
    QTest::mouseClick(w->optText, Qt::LeftButton);
    setBars(w, 192, 192, 192);
    QTest::mouseClick(w->cmdApply, Qt::LeftButton);
    EXPECT_EQ(textOf(txtName()).text, black);
    EXPECT_EQ(textOf(txtComments()).text, grey);
    // Only the background is stored, never a text colour.
    EXPECT_EQ(setting("TextColor"), " 192, 192, 192");
    EXPECT_EQ(setting("ListColor"), " 0, 64, 128");
    QTest::mouseClick(w->optList, Qt::LeftButton);
    QTest::mouseClick(w->cmdUndo, Qt::LeftButton);
    EXPECT_EQ(textOf(List1()).text, white);
}

TEST_F(LooksTest, NoFontStoredShowsSystemRegularAtNineAndThreeQuarterPoints) {
    ASSERT_TRUE(start());
    for (QWidget* control : {static_cast<QWidget*>(txtName()), static_cast<QWidget*>(txtComments()),
                             static_cast<QWidget*>(List1())})
        expectFont(control, "System", false, false, 9.75);
}

TEST_F(LooksTest, StoredFontsApplyAtStartUpPropertyByProperty) {
    storeFont("FontName", "Times New Roman", "False", "True", "11");
    storeFont("FontComments", "Arial", "true", "", "8.25");
    // Bold that is no truth value is skipped; italic and size still apply.
    storeFont("FontList", "Arial", "Maybe", "True", "14");
    ASSERT_TRUE(start());
    expectFont(txtName(), "Times New Roman", false, true, 11);
    expectFont(txtComments(), "Arial", true, false, 8.25);
    expectFont(List1(), "Arial", false, true, 14);
    // The named faces show in their metric twins where the desktop lacks them.
    EXPECT_EQ(QFontInfo(txtName()->font()).family(), "Liberation Serif");
    EXPECT_EQ(QFontInfo(List1()->font()).family(), "Liberation Sans");

    // A size that is no size keeps the one before it.
    storeFont("FontList", "Arial", "True", "False", "huge");
    restart();
    expectFont(List1(), "Arial", true, false, 8.25);  // the list's design size
}

TEST_F(LooksTest, AFontChosenForTheListIsStoredAndShownAtTheNextStart) {
    ASSERT_TRUE(start());
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(12);
    arial.setBold(true);
    fontDialog.answer = arial;
    action("mnuFontsList")->trigger();
    ASSERT_EQ(fontDialog.presets.size(), 1);
    EXPECT_EQ(fontDialog.presets[0].family(), "System");
    EXPECT_DOUBLE_EQ(fontDialog.presets[0].pointSizeF(), 9.75);
    EXPECT_EQ(storedFont("FontList"), (std::vector<std::string>{"Arial", "True", "False", "12"}));
    expectFont(List1(), "Arial", true, false, 12);
    // The other targets are left alone.
    EXPECT_EQ(setting("FontName"), "");
    EXPECT_EQ(setting("FontComments"), "");

    restart();
    expectFont(List1(), "Arial", true, false, 12);
}

TEST_F(LooksTest, CancellingStoresTheCurrentFontAgainAndChangesNothing) {
    struct Case {
        const char* entry;
        const char* prefix;
        const char* control;
    } cases[] = {
        {"mnuFontsTitle", "FontName", "txtName"},
        {"mnuFontComments", "FontComments", "txtComments"},
        {"mnuFontsList", "FontList", "List1"},
    };
    ASSERT_TRUE(start());
    for (const Case& c : cases) {
        QWidget* box = control<QWidget>(c.control);
        const QFont before = box->font();
        action(c.entry)->trigger();
        EXPECT_EQ(box->font(), before) << c.entry;
        EXPECT_EQ(storedFont(c.prefix), (std::vector<std::string>{"System", "False", "False", "9.75"})) << c.entry;
    }
}

TEST_F(LooksTest, TheDialogStartsFromTheStoredFontNotTheBoldOfAChosenCard) {
    defaultFile({{"Ann", "first"}});
    storeFont("FontName", "Times New Roman", "False", "False", "12");
    ASSERT_TRUE(start());
    main().selectListRow(0);
    EXPECT_TRUE(txtName()->font().bold());  // a chosen card shows its title in bold
    action("mnuFontsTitle")->trigger();
    ASSERT_EQ(fontDialog.presets.size(), 1);
    EXPECT_EQ(fontDialog.presets[0].family(), "Times New Roman");
    EXPECT_FALSE(fontDialog.presets[0].bold());
    EXPECT_EQ(storedFont("FontName"), (std::vector<std::string>{"Times New Roman", "False", "False", "12"}));
}

TEST_F(LooksTest, ALargeFontGrowsItsControlsAndASmallOneGivesTheRoomBack) {
    const QString longTitle = QStringLiteral("A title long enough to run past the list");
    defaultFile({{longTitle.toStdString(), ""}});
    storeFont("FontName", "Arial", "False", "False", "28");
    storeFont("FontList", "Arial", "False", "False", "28");
    ASSERT_TRUE(start());
    const QRect contentsDesign = twipsRect(300, 1020, 4695, 2595);

    // The title box shows a whole line of its font; the contents box below gives up the room.
    EXPECT_GE(txtName()->height(), QFontMetrics(txtName()->font()).height());
    EXPECT_EQ(txtName()->height(), lineEditHeightFor(txtName()));
    EXPECT_GT(txtComments()->y(), txtName()->geometry().bottom());
    EXPECT_EQ(txtComments()->geometry().bottom(), contentsDesign.bottom());
    // The list's rows fit its font and its sideways extent covers the title in it.
    EXPECT_GE(List1()->rowHeight(0), QFontMetrics(List1()->font()).height());
    EXPECT_GE(main().horizontalExtent(), QFontMetricsF(List1()->font()).horizontalAdvance(longTitle));

    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(8);
    fontDialog.answer = small;
    action("mnuFontsTitle")->trigger();
    EXPECT_EQ(txtName()->geometry(), twipsRect(300, 600, 4695, 315));
    EXPECT_EQ(txtComments()->geometry(), contentsDesign);
}

}  // namespace
}  // namespace quiddex::testing
