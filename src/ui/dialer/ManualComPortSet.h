#pragma once
// Setting the modem's port by hand: a port whose value is 1 to 4 is stored exactly as typed.
// Escape in the text box closes the window.

#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

namespace quiddex {

class App;

class ManualComPortSet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 3600;
    static constexpr int kDesignHeight = 1140;

    explicit ManualComPortSet(App& app, QWidget* parent = nullptr);

    void cmdBack_Click();
    void cmdSave_Click();

    // Shows the port finder again (Back).
    std::function<void()> showComPortSearch;

    QLineEdit* txtComPort = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    App& app_;
};

}  // namespace quiddex
