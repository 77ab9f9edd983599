#pragma once
// The dialing prefixes: the digits for an outside line and for long distance. The boxes
// always open with "9" and "1", whatever is stored; Save stores exactly what they hold.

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

    // Hides the main window's hover tip.
    void load();
    void cmdSave_Click();

    QLineEdit* txtOutLine = nullptr;
    QLineEdit* txtLongAccess = nullptr;
    QPushButton* cmdSave = nullptr;

private:
    App& app_;
};

}  // namespace quiddex
