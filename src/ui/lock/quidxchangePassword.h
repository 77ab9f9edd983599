#pragma once
// The password window: switches the start-up lock on and off and sets a new password. With the
// lock on, the old password must be given first. Its result goes through the start-up
// window's WritePasswordToRegistry, so the lock's two settings always change together.

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quiddex {

class App;

class quidxchangePassword : public QWidget {
    Q_OBJECT
public:
    // Places as designed, in twips: the full layout, then the short one (lock off) whose
    // controls move up and lose the old password.
    static constexpr int kDesignWidth = 4335;
    static constexpr int kFullHeight = 2925;
    static constexpr int kShortHeight = 2700;

    explicit quidxchangePassword(App& app, QWidget* parent = nullptr);

    // Shows the window, or brings it forward when it is already open.
    static quidxchangePassword* showFor(App& app, QWidget* parent);

    // Hides the main window's hover tip and chooses the layout from the stored lock state.
    void load();
    void cmdOkay_Click();
    bool isShortLayout() const;

    QLabel* Label1 = nullptr;
    QLineEdit* txtOldPassword = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtNewPassword = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtConfirmPassword = nullptr;
    QCheckBox* chkUsePassword = nullptr;
    QPushButton* cmdOkay = nullptr;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* makePasswordBox(const char* name);
    void useShortLayout();
    void showTampering();

    App& app_;
};

}  // namespace quiddex
