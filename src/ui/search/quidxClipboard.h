#pragma once
// The clipboard viewer: shows the text the clipboard held when the window loaded, and can
// empty the clipboard. It is not refreshed while it stays open.

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace quiddex {

class App;

class quidxClipboard : public QWidget {
    Q_OBJECT
public:
    // Size and places as designed, in twips.
    static constexpr int kDesignWidth = 4800;
    static constexpr int kDesignHeight = 3720;
    static constexpr int kMargin = 120;
    static constexpr int kContentsHeight = 2880;
    static constexpr int kButtonTop = 3180;
    static constexpr int kButtonWidth = 1095;
    static constexpr int kButtonHeight = 375;
    static constexpr int kClearLeft = 2340;
    static constexpr int kCloseLeft = 3585;

    explicit quidxClipboard(App& app, QWidget* parent = nullptr);

    // Hides the main window's hover tip and shows the clipboard's text.
    void load();
    void cmdClear_Click();
    void cmdClose_Click();

    QPlainTextEdit* txtContents = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showClipboardText();

    App& app_;
};

}  // namespace quiddex
