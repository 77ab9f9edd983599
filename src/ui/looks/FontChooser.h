#pragma once
// The desktop's font-selection dialog, behind a seam so that tests can answer it.

#include <QFont>

class QWidget;

namespace quiddex {

class FontChooser {
public:
    virtual ~FontChooser() = default;
    // Shows the dialog preset with `preset` and waits for the user. Returns the font chosen, or
    // `preset` itself when the user cancels: the caller cannot tell the two apart, and need not.
    virtual QFont chooseFont(const QFont& preset, QWidget* parent) = 0;
};

// Qt's font dialog, listing the fonts the screen can show.
class DialogFontChooser : public FontChooser {
public:
    QFont chooseFont(const QFont& preset, QWidget* parent) override;
};

}  // namespace quiddex
