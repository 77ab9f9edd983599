#pragma once
// The dialing prefixes: the digits for an outside line and for long distance. The boxes open
// with the stored prefixes; until the options have been saved they suggest "9" and "1". Save
// stores exactly what they hold. Escape in either box closes the window.

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace quiddex {

class App;

class quidxDialerOptions : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 6120;
    static constexpr int kDesignHeight = 2760;

    explicit quidxDialerOptions(App& app, QWidget* parent = nullptr);

    // Hides the main window's hover tip and shows the stored prefixes.
    void load();
    void cmdSave_Click();

    QLineEdit* txtOutLine = nullptr;
    QLineEdit* txtLongAccess = nullptr;
    QPushButton* cmdSave = nullptr;

private:
    App& app_;
};

}  // namespace quiddex
