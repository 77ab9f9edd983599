/*
 * The colour window's controls are built here at twip positions and wired so that the red, green
 * and blue bars and boxes follow each other. The working colour lives in Red, Green and Blue and
 * is painted into the sample. An option button picks the target and loads its stored colour into
 * the bars. Preview sends the working colour to the main window's looks, Undo Preview sends the
 * stored one, and Apply sends it and also stores it. The sixteen swatches sit below the line and
 * show only when the window grows to its palette height; clicks on them are caught by the event
 * filter.
 */
#include "ui/looks/quidxFormColor.h"

#include "app/App.h"
#include "ui/common/AccessibleControls.h"
#include "ui/common/DesignFonts.h"
#include "ui/common/Twips.h"
#include "ui/files/DialogSupport.h"
#include "ui/looks/MainLooks.h"
#include "ui/main/quidxmain.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace quiddex {
namespace {

// Places, in twips.
constexpr int kMargin = 120;
constexpr int kOptionTop = 120;
constexpr int kOptionHeight = 255;
// The three rows, red, green and blue, are 360 twips apart; the sample spans all three.
constexpr int kRowTops[] = {480, 840, 1200};
constexpr int kLabelWidth = 600;
constexpr int kBoxLeft = 720;
constexpr int kBoxWidth = 555;
constexpr int kBoxHeight = 315;
// The bar starts 105 twips right of its box, which ends at 720 + 555 = 1275.
constexpr int kBarLeft = 1380;
constexpr int kBarWidth = 3000;
constexpr int kBarHeight = 255;
// This is 180 twips right of where the bars end (1380 + 3000 = 4380).
constexpr int kSampleLeft = 4560;
constexpr int kButtonTop = 1680;
constexpr int kButtonWidth = 1500;
constexpr int kButtonHeight = 375;
// A button's width plus a 120 gap. The fourth button ends at 120 + 3 × 1620 + 1500 = 6480, leaving
// the 120 margin to kDesignWidth.
constexpr int kButtonStep = 1620;
// The line ends at 2400, inside the short window's 2490, so it still shows when the palette is
// hidden.
constexpr int kLineTop = 2370;
// The two swatch rows are 480 apart, the same step as the columns: a 375 swatch and a 105 gap.
constexpr int kSwatchTops[] = {2580, 3060};
constexpr int kSwatchSize = 375;
constexpr int kSwatchStep = 480;

// The box fills its background with the palette's Window colour only while auto-fill is on.
void paint(QFrame* box, Rgb colour) {
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, QColor(colour.red, colour.green, colour.blue));
    box->setPalette(pal);
    box->setAutoFillBackground(true);
}

}  // namespace

// The order here matches the order of `swatches`; a click's index in that list picks its entry.
const std::array<quidxFormColor::SwatchColor, 16> quidxFormColor::kPalette{{
    {"picSilver", "Silver", {192, 192, 192}},
    {"PicWhite", "White", {255, 255, 255}},
    {"PicLtYellow", "Light yellow", {255, 255, 192}},
    {"picLtGreen", "Light green", {128, 255, 128}},
    {"picLtRed", "Light red", {255, 128, 192}},
    {"picLtPurple", "Light purple", {255, 0, 255}},
    {"picLtBlue", "Light blue", {0, 128, 255}},
    {"picPlBlue", "Pale blue", {0, 128, 192}},
    {"picDkGrey", "Dark grey", {128, 128, 128}},
    {"picBlack", "Black", {0, 0, 0}},
    {"picYellow", "Yellow", {255, 255, 0}},
    {"picDkGreen", "Dark green", {0, 128, 128}},
    {"picDkRed", "Dark red", {128, 0, 64}},
    {"picDkPurple", "Dark purple", {153, 0, 204}},
    {"picDkBlue", "Dark blue", {0, 64, 128}},
    {"picOrange", "Orange", {255, 128, 0}},
}};

quidxFormColor::quidxFormColor(App& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("quidxFormColor"));
    setWindowTitle(QStringLiteral("Window Color"));
    // A fixed frame without a maximise button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Closing the window drops the working colour and the target with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));

    auto option = [this](const char* name, const QString& caption, int left, int width, ColorTarget target) {
        auto* button = new QRadioButton(caption, this);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(twipsRect(left, kOptionTop, width, kOptionHeight));
        // The handler uses clicked rather than toggled, so only a user's click chooses a target
        // and loads its stored colour.
        connect(button, &QRadioButton::clicked, this, [this, target] { chooseTarget(target); });
        return button;
    };
    optForm = option("optForm", QStringLiteral("Window"), kMargin, 1200, ColorTarget::Window);
    optList = option("optList", QStringLiteral("List Background"), 1440, 1900, ColorTarget::List);
    optText = option("optText", QStringLiteral("Text Background"), 3480, 1900, ColorTarget::Text);

    auto row = [this](int index, const char* labelName, const QString& caption, const char* boxName,
                      const char* barName, QLabel*& label, QLineEdit*& box, QScrollBar*& bar) {
        const int top = kRowTops[index];
        label = new QLabel(caption, this);
        label->setObjectName(QLatin1String(labelName));
        label->setGeometry(twipsRect(kMargin, top, kLabelWidth, kBoxHeight));
        box = new QLineEdit(this);
        box->setObjectName(QLatin1String(boxName));
        box->setGeometry(twipsRect(kBoxLeft, top, kBoxWidth, kBoxHeight));
        box->setAccessibleName(caption);
        closeOnEscape(box, this);
        bar = new QScrollBar(Qt::Horizontal, this);
        bar->setObjectName(QLatin1String(barName));
        // This centres the bar on its box: (315 − 255) / 2 = 30 twips down.
        bar->setGeometry(twipsRect(kBarLeft, top + (kBoxHeight - kBarHeight) / 2, kBarWidth, kBarHeight));
        // The range matches one colour component; setValue keeps a value inside it.
        bar->setRange(0, 255);
        bar->setAccessibleName(caption);
        // The signal fires for the user's moves and for setValue alike, but only when the value
        // really changes.
        connect(bar, &QScrollBar::valueChanged, this, &quidxFormColor::scrollBarChanged);
    };
    row(0, "Label1", QStringLiteral("Red"), "txtRed", "scrRed", Label1, txtRed, scrRed);
    row(1, "Label2", QStringLiteral("Green"), "txtGreen", "scrGreen", Label2, txtGreen, scrGreen);
    row(2, "Label3", QStringLiteral("Blue"), "txtBlue", "scrBlue", Label3, txtBlue, scrBlue);
    // Every change of a box counts, typed or written by the bars or a swatch.
    connect(txtRed, &QLineEdit::textChanged, this, [this] { typedComponent(txtRed, scrRed, Red); });
    connect(txtGreen, &QLineEdit::textChanged, this, [this] { typedComponent(txtGreen, scrGreen, Green); });
    connect(txtBlue, &QLineEdit::textChanged, this, [this] { typedComponent(txtBlue, scrBlue, Blue); });

    picColor = new QFrame(this);
    picColor->setObjectName(QStringLiteral("picColor"));
    picColor->setFrameShape(QFrame::Box);
    // The sample runs from the red row's top to the blue box's bottom: 1200 + 315 − 480 = 1035
    // twips high, and 6600 − 4560 − 120 = 1920 wide.
    picColor->setGeometry(twipsRect(kSampleLeft, kRowTops[0], kDesignWidth - kSampleLeft - kMargin,
                                    kRowTops[2] + kBoxHeight - kRowTops[0]));

    auto button = [this](const char* name, const QString& caption, int left, int top) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(twipsRect(left, top, kButtonWidth, kButtonHeight));
        // Without auto-default, Enter in a box does not press a button.
        b->setAutoDefault(false);
        return b;
    };
    // "Pallette" is the window's own spelling.
    cmdPalette = button("cmdPalette", QStringLiteral("View Pallette"), kMargin, kButtonTop);
    cmdUndo = button("cmdUndo", QStringLiteral("Undo Preview"), kMargin + kButtonStep, kButtonTop);
    cmdPreview = button("cmdPreview", QStringLiteral("Preview"), kMargin + 2 * kButtonStep, kButtonTop);
    cmdApply = button("cmdApply", QStringLiteral("Apply"), kMargin + 3 * kButtonStep, kButtonTop);
    // This paints the swatches and grows the window so they show.
    connect(cmdPalette, &QPushButton::clicked, this, [this] { showPalette(true); });
    connect(cmdUndo, &QPushButton::clicked, this, &quidxFormColor::cmdUndo_Click);
    connect(cmdPreview, &QPushButton::clicked, this, &quidxFormColor::cmdPreview_Click);
    connect(cmdApply, &QPushButton::clicked, this, &quidxFormColor::cmdApply_Click);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    Line1->setGeometry(twipsRect(0, kLineTop, kDesignWidth, 30));

    for (std::size_t i = 0; i < kPalette.size(); ++i) {
        auto* swatch = new QFrame(this);
        swatch->setObjectName(QLatin1String(kPalette[i].name));
        swatch->setFrameShape(QFrame::Box);
        // Eight swatches to a row. For example, index 9 (Black) goes to column 1 of the second
        // row: left 120 + 480 = 600, top 3060.
        const int column = static_cast<int>(i % 8);
        swatch->setGeometry(
            twipsRect(kMargin + column * kSwatchStep, kSwatchTops[i / 8], kSwatchSize, kSwatchSize));
        swatch->setCursor(Qt::PointingHandCursor);
        // The swatches are plain frames, so their clicks reach swatchClicked through eventFilter.
        swatch->installEventFilter(this);
        exposeAsButton(swatch, QLatin1String(kPalette[i].caption));
        makeKeyboardClickable(swatch);
        swatches.append(swatch);
    }
    // The button sits right of the eighth column at 120 + 3840 + 120 = 4080 and is centred between
    // the swatch rows: (2580 + 3060 + 375 − 375) / 2 = 2820.
    cmdClose = button("cmdClose", QStringLiteral("Close Pallette"), kMargin + 8 * kSwatchStep + kMargin,
                      (kSwatchTops[0] + kSwatchTops[1] + kSwatchSize - kButtonHeight) / 2);
    connect(cmdClose, &QPushButton::clicked, this, [this] { showPalette(false); });

    // The window starts short, with the palette hidden.
    setFixedSize(twips(kDesignWidth), twips(kHeightWithoutPalette));
}

void quidxFormColor::load() {
    app_.mainWindow().hideToolTip();
    showPalette(false);
}

void quidxFormColor::showPalette(bool shown) {
    if (shown) {
        // The swatches are painted only when the palette is shown; while hidden they keep whatever
        // they had.
        for (std::size_t i = 0; i < kPalette.size(); ++i) paint(swatches[static_cast<qsizetype>(i)], kPalette[i].colour);
    }
    // The height is 3600 twips with the palette and 2490 without; the width stays fixed.
    setFixedHeight(twips(shown ? kHeightWithPalette : kHeightWithoutPalette));
}

Rgb quidxFormColor::storedColor() const {
    // With no target there is no key to read, so the colour is 0, 0, 0.
    if (target_ == ColorTarget::None) return {};
    const QString value = app_.setting(colorKey(target_));
    // A blank stored value falls back to this window's default for the target, not to
    // MainLooks::unchosenColor.
    return isBlankValue(value.toStdString()) ? colorWindowDefault(target_) : readColorValue(value.toStdString());
}

void quidxFormColor::chooseTarget(ColorTarget target) {
    // The main window keeps its colours until Preview or Apply.
    target_ = target;
    // A bar already at its value emits nothing. Each bar that does move runs scrollBarChanged,
    // which rewrites the working colour, the boxes and the sample.
    const Rgb colour = storedColor();
    scrRed->setValue(colour.red);
    scrGreen->setValue(colour.green);
    scrBlue->setValue(colour.blue);
}

void quidxFormColor::scrollBarChanged() {
    // All three are read, not only the bar that moved, so the working colour always equals the
    // bars' positions.
    Red = scrRed->value();
    Green = scrGreen->value();
    Blue = scrBlue->value();
    // Each changed text runs typedComponent, whose setValue on a bar already at that value emits
    // nothing. That ends the round trip between boxes and bars.
    txtRed->setText(QString::number(scrRed->value()));
    txtGreen->setText(QString::number(scrGreen->value()));
    txtBlue->setText(QString::number(scrBlue->value()));
    paintSample();
}

void quidxFormColor::typedComponent(QLineEdit* box, QScrollBar* bar, int& component) {
    // `component` is one of Red, Green or Blue, so the working colour changes before the bar is
    // moved.
    component = colorComponent(leadingNumber(box->text().toStdString()));
    bar->setValue(component);
    paintSample();
}

void quidxFormColor::swatchClicked(int index) {
    // Only the boxes are written. Each box's textChanged moves its bar through typedComponent, and
    // the bar's change repaints the sample.
    const Rgb colour = kPalette[static_cast<std::size_t>(index)].colour;
    txtRed->setText(QString::number(colour.red));
    txtGreen->setText(QString::number(colour.green));
    txtBlue->setText(QString::number(colour.blue));
}

void quidxFormColor::paintSample() { paint(picColor, workingColor()); }

// The colour is not stored. With no target chosen, showColor colours nothing.
void quidxFormColor::cmdPreview_Click() { app_.mainWindow().looks().showColor(target_, workingColor()); }

void quidxFormColor::cmdUndo_Click() {
    // Setting the red bar takes all three bars' positions into the working colour, so the
    // green and blue just read are lost to the old bars; each pass sets one more bar right,
    // and after the third all three show the stored colour.
    for (int pass = 0; pass < 3; ++pass) {
        const Rgb stored = storedColor();
        Red = stored.red;
        Green = stored.green;
        Blue = stored.blue;
        app_.mainWindow().looks().showColor(target_, stored);
        scrRed->setValue(Red);
        scrGreen->setValue(Green);
        scrBlue->setValue(Blue);
    }
}

void quidxFormColor::cmdApply_Click() {
    // With no target chosen there is no key to store under, and nothing is shown or stored.
    if (target_ == ColorTarget::None) return;
    const Rgb colour = workingColor();
    app_.mainWindow().looks().showColor(target_, colour);
    // This is stored under the same key storedColor reads, so a later Undo Preview or target
    // choice returns to this colour.
    app_.storeSetting(colorKey(target_), QString::fromStdString(formatColorValue(colour)));
}

bool quidxFormColor::eventFilter(QObject* watched, QEvent* event) {
    // A swatch counts as clicked on the left button's release.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // indexOf gives −1 for any watched object that is not a swatch. Returning true keeps a
        // swatch's click from going further.
        const qsizetype index = swatches.indexOf(static_cast<QFrame*>(watched));
        if (index >= 0) {
            swatchClicked(static_cast<int>(index));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quiddex
