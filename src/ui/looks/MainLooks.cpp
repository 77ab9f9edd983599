/*
 * Applies the main window's stored colours and fonts to its background, title list, title box and
 * contents box. Construction records each box's design geometry and design text colours. SetColor
 * and SetFonts read the settings, fall back to defaults when a setting is empty, and recolour
 * texts so they read on the chosen backgrounds. chooseFont reapplies the stored font, lets the
 * FontChooser edit it, refits the layout and writes all four font settings back.
 */
#include "ui/looks/MainLooks.h"

#include "app/App.h"
#include "ui/common/DesignFonts.h"
#include "ui/common/FitText.h"
#include "ui/common/SingleWindow.h"
#include "ui/looks/FontChooser.h"
#include "ui/looks/quidxFormColor.h"
#include "ui/main/quidxmain.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>

#include <algorithm>
#include <functional>
#include <iterator>

namespace quiddex {
namespace {

// Index i in the TextColours arrays matches kGroups[i].
constexpr QPalette::ColorGroup kGroups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};

QColor toQColor(Rgb colour) { return QColor(colour.red, colour.green, colour.blue); }
Rgb toRgb(const QColor& colour) { return {colour.red(), colour.green(), colour.blue()}; }

// The background of a control in every state, so that a disabled box keeps it too.
void setBackground(QWidget* control, QPalette::ColorRole role, Rgb colour) {
    QPalette pal = control->palette();
    for (auto group : kGroups) pal.setColor(group, role, toQColor(colour));
    control->setPalette(pal);
}

// A widget's font cannot be edited in place, so a copy is changed and set back.
void changeFont(QWidget* control, const std::function<void(QFont&)>& change) {
    QFont font = control->font();
    change(font);
    control->setFont(font);
}

}  // namespace

MainLooks::TextColours MainLooks::TextColours::of(const QWidget* control) {
    TextColours design;
    for (std::size_t i = 0; i < std::size(kGroups); ++i) {
        // These are captured once, at construction, so every recolouring starts from the design's
        // colours.
        design.text[i] = control->palette().color(kGroups[i], QPalette::Text);
        design.selectedText[i] = control->palette().color(kGroups[i], QPalette::HighlightedText);
    }
    return design;
}

void MainLooks::TextColours::readableOn(QWidget* control, Rgb background) const {
    QPalette pal = control->palette();
    for (std::size_t i = 0; i < std::size(kGroups); ++i) {
        // The design colour is passed each time, not the current one, so repeated recolouring does
        // not drift.
        pal.setColor(kGroups[i], QPalette::Text, toQColor(readableTextColor(background, toRgb(text[i]))));
        // A selected title or selected text lies on the selection's own colour.
        const Rgb selection = toRgb(pal.color(kGroups[i], QPalette::Highlight));
        pal.setColor(kGroups[i], QPalette::HighlightedText,
                     toQColor(readableTextColor(selection, toRgb(selectedText[i]))));
    }
    control->setPalette(pal);
}

MainLooks::MainLooks(App& app, quidxmain& window, Controls controls)
    : QObject(&window),
      app_(app),
      window_(window),
      controls_(controls),
      titleBoxDesign_(controls.titleBox->geometry()),
      contentsBoxDesign_(controls.contentsBox->geometry()),
      listText_(TextColours::of(controls.list)),
      titleText_(TextColours::of(controls.titleBox)),
      contentsText_(TextColours::of(controls.contentsBox)) {
    // Stored faces the desktop lacks map to their metric twins.
    useDesignFaces();
}

void MainLooks::SetColor() {
    for (ColorTarget target : {ColorTarget::Window, ColorTarget::List, ColorTarget::Text}) {
        const QString value = app_.setting(colorKey(target));
        // An empty setting means no colour was ever chosen; a stored value goes through
        // readColorValue.
        showColor(target, value.isEmpty() ? unchosenColor(target) : readColorValue(value.toStdString()));
    }
}

Rgb MainLooks::unchosenColor(ColorTarget target) {
    // The design's colours are a light look: on a dark desktop the window would glare, so it
    // takes the desktop's own there, and its texts turn to whatever reads on them.
    const QPalette desktop = QGuiApplication::palette();
    // Example: a desktop window colour at or above kDarkDesktopLuminance counts as light and gets
    // the startup default. Below it, the window takes the desktop's Window colour, and the list
    // and text boxes take its Base colour.
    if (relativeLuminance(toRgb(desktop.color(QPalette::Active, QPalette::Window))) >= kDarkDesktopLuminance)
        return startupDefaultColor(target);
    return toRgb(desktop.color(QPalette::Active, target == ColorTarget::Window ? QPalette::Window : QPalette::Base));
}

void MainLooks::showColor(ColorTarget target, Rgb colour) {
    switch (target) {
        case ColorTarget::Window:
            setBackground(controls_.background, QPalette::Window, colour);
            break;
        case ColorTarget::List:
            setBackground(controls_.list, QPalette::Base, colour);
            listText_.readableOn(controls_.list, colour);
            break;
        // The title and contents boxes share one colour, and each is recoloured from its own
        // design text colours.
        case ColorTarget::Text:
            setBackground(controls_.titleBox, QPalette::Base, colour);
            titleText_.readableOn(controls_.titleBox, colour);
            setBackground(controls_.contentsBox, QPalette::Base, colour);
            contentsText_.readableOn(controls_.contentsBox, colour);
            break;
        case ColorTarget::None:
            break;
    }
}

void MainLooks::SetFonts() {
    for (FontTarget target : {FontTarget::Title, FontTarget::Comments, FontTarget::List}) applyStoredFont(target);
}

QWidget* MainLooks::fontControl(FontTarget target) const {
    switch (target) {
        case FontTarget::Title: return controls_.titleBox;
        case FontTarget::Comments: return controls_.contentsBox;
        // List falls out of the switch, so any value not named above also returns the list.
        case FontTarget::List: break;
    }
    return controls_.list;
}

void MainLooks::applyStoredFont(FontTarget target) {
    QWidget* control = fontControl(target);
    const FontSettings& keys = fontKeys(target);

    const QString face = app_.setting(keys.face);
    // An empty face setting means the default face; any stored face is set as given.
    changeFont(control, [&](QFont& f) { f.setFamily(face.isEmpty() ? QString::fromUtf8(kDefaultFontFace) : face); });

    auto applyTruth = [&](Setting key, void (QFont::*set)(bool)) {
        const QString value = app_.setting(key);
        // Empty means false. An unreadable value gives no result and leaves that style as the
        // control had it.
        const std::optional<bool> truth = value.isEmpty() ? false : readTruthValue(value.toStdString());
        if (truth) changeFont(control, [&](QFont& f) { (f.*set)(*truth); });
    };
    applyTruth(keys.bold, &QFont::setBold);
    applyTruth(keys.italic, &QFont::setItalic);

    const QString size = app_.setting(keys.size);
    // The size works the same way: empty takes kDefaultFontPoints, and an unreadable value leaves
    // the current size.
    const std::optional<double> points = size.isEmpty() ? kDefaultFontPoints : readFontSize(size.toStdString());
    if (points) changeFont(control, [&](QFont& f) { f.setPointSizeF(*points); });

    // Every font change is refitted, since the title box height depends on its font.
    fitFont(target);
}

void MainLooks::chooseFont(FontTarget target) {
    // The stored font is reapplied first, so the dialog opens on the saved settings rather than
    // whatever the control shows.
    applyStoredFont(target);
    QWidget* control = fontControl(target);
    const QFont chosen = app_.fontChooser().chooseFont(control->font(), &window_);
    // Only the family, bold, italic and size are taken from the dialog's font; the control's other
    // font attributes stay.
    changeFont(control, [&](QFont& f) {
        f.setFamily(chosen.family());
        f.setBold(chosen.bold());
        f.setItalic(chosen.italic());
        // A font sized in pixels reports a point size of -1, so the old point size is kept in that
        // case.
        if (chosen.pointSizeF() > 0) f.setPointSizeF(chosen.pointSizeF());
    });
    fitFont(target);
    // The font is stored even when the dialog is cancelled, since the chooser then returns the
    // preset and the two cases cannot be told apart.
    storeFont(target);
}

void MainLooks::storeFont(FontTarget target) {
    const QFont font = fontControl(target)->font();
    const FontSettings& keys = fontKeys(target);
    app_.storeSetting(keys.face, font.family());
    app_.storeSetting(keys.bold, QString::fromStdString(formatTruthValue(font.bold())));
    app_.storeSetting(keys.italic, QString::fromStdString(formatTruthValue(font.italic())));
    app_.storeSetting(keys.size, QString::fromStdString(formatFontSize(font.pointSizeF())));
}

void MainLooks::fitFont(FontTarget target) {
    switch (target) {
        case FontTarget::Title:
            fitTitleBox();
            break;
        case FontTarget::List:
            // Its rows follow its font by themselves; its sideways extent must cover the titles.
            window_.SetHScroll();
            break;
        case FontTarget::Comments:
            break;
    }
}

void MainLooks::fitTitleBox() {
    QLineEdit* title = controls_.titleBox;
    // The title box never shrinks below its design height; a larger font grows it to
    // lineEditHeightFor.
    title->resize(title->width(), std::max(titleBoxDesign_.height(), lineEditHeightFor(title)));
    // The contents box below gives up what the title box took, keeping its bottom edge and the
    // gap between the two, and at least one line of its own.
    const int gap = contentsBoxDesign_.top() - titleBoxDesign_.bottom();
    QRect contents = contentsBoxDesign_;
    const int oneLine = QFontMetrics(controls_.contentsBox->font()).lineSpacing() +
                        2 * controls_.contentsBox->frameWidth();
    // Example: design title bottom 40, contents 50 to 200, so the gap is 10. A title grown to
    // bottom 60 moves the contents top to 70, but never past 200 minus one line (say 20), that is
    // 180.
    contents.setTop(std::min(std::max(contentsBoxDesign_.top(), title->geometry().bottom() + gap),
                             contentsBoxDesign_.bottom() - oneLine));
    controls_.contentsBox->setGeometry(contents);
}

void MainLooks::showColorWindow() { bringForwardOrOpen(colorWindow_, app_, &window_); }

quidxFormColor* MainLooks::colorWindow() const {
    // A closed colour window counts as none, even while its object still exists.
    return colorWindow_ && colorWindow_->isVisible() ? colorWindow_.data() : nullptr;
}

}  // namespace quiddex
