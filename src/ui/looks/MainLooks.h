#pragma once
// The colours the user chose for the main window. The window hands over the controls they apply
// to; at its load the stored ones are applied (SetColor), and the colour window previews and
// applies colours through showColor.

#include "settings/ColorValue.h"

#include <QObject>
#include <QPointer>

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
    // is the start-up default.
    void SetColor();
    // Colours a target's controls; None colours nothing.
    void showColor(ColorTarget target, Rgb colour);

    // Options > Set Colors: the colour window, brought forward when it is open already.
    void showColorWindow();
    // The open colour window, if any.
    quidxFormColor* colorWindow() const;

private:
    App& app_;
    quidxmain& window_;
    Controls controls_;
    QPointer<quidxFormColor> colorWindow_;
};

}  // namespace quiddex
