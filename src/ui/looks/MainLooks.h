#pragma once
// The colours and fonts the user chose for the main window. The window hands over the controls
// they apply to; at its load the stored ones are applied (SetColor, SetFonts), the colour window
// previews and applies colours through showColor, and the Options > Set Fonts entries choose
// fonts in the font dialog (chooseFont).

#include "settings/ColorValue.h"
#include "settings/FontValue.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <array>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace quiddex {

class App;
class quidxmain;
class quidxFormColor;

class MainLooks : public QObject {
    Q_OBJECT
public:
    // The main window's controls the colours and fonts go to.
    struct Controls {
        QWidget* background;  // the window's own background
        QWidget* list;        // List1
        QLineEdit* titleBox;  // txtName
        QPlainTextEdit* contentsBox;  // txtComments
    };

    MainLooks(App& app, quidxmain& window, Controls controls);

    // The stored colours, FormColor, ListColor and TextColor in this order; a colour not stored
    // is the start-up default, or on a dark desktop the desktop's own (unchosenColor).
    void SetColor();
    // What a target shows while no colour is stored: the start-up default on a light desktop;
    // on a dark one (its window colour of a relative luminance under kDarkDesktopLuminance) the
    // desktop's window colour for the window, its box colour for the list and the boxes.
    static Rgb unchosenColor(ColorTarget target);
    static constexpr double kDarkDesktopLuminance = 0.2;
    // Colours a target's controls; None colours nothing. Their text keeps its colour where it
    // reads on the new background and turns black or white where it would not.
    void showColor(ColorTarget target, Rgb colour);

    // The stored fonts, in the order Title, Comments, List.
    void SetFonts();
    // Applies a target's stored font to its control property by property (face, bold, italic,
    // size). A value not stored takes the default; one that cannot be read is skipped and the
    // property keeps what it had.
    void applyStoredFont(FontTarget target);
    // The menu entry of a target: the font dialog opens on the stored font, and what it gives
    // back (the same font when cancelled) goes to the control and is stored again.
    void chooseFont(FontTarget target);

    // Options > Set Colors: the colour window, brought forward when it is open already.
    void showColorWindow();
    // The open colour window, if any.
    quidxFormColor* colorWindow() const;

private:
    // A control's text colours as the window was built, plain and selected, in each colour
    // group (active, inactive, disabled): what the text goes back to on a background where they
    // read.
    struct TextColours {
        std::array<QColor, 3> text;
        std::array<QColor, 3> selectedText;
        static TextColours of(const QWidget* control);
        // The control's text, plain on the background and selected on the selection's colour,
        // in colours that read there.
        void readableOn(QWidget* control, Rgb background) const;
    };

    QWidget* fontControl(FontTarget target) const;
    void storeFont(FontTarget target);
    // A larger font must not cut the shown text: the controls grow to fit it and shrink back to
    // their design sizes, never below.
    void fitFont(FontTarget target);
    void fitTitleBox();

    App& app_;
    quidxmain& window_;
    Controls controls_;
    QRect titleBoxDesign_;
    QRect contentsBoxDesign_;
    TextColours listText_;
    TextColours titleText_;
    TextColours contentsText_;
    QPointer<quidxFormColor> colorWindow_;
};

}  // namespace quiddex
