#pragma once
// A small notice that shows a file path (the default file) and closes itself after five
// seconds.

#include <QWidget>

class QLineEdit;
class QTimer;

namespace quiddex {

class quidxmain;

class quidxcurrentfile : public QWidget {
    Q_OBJECT
public:
    // Size as designed, in twips.
    static constexpr int kDesignWidth = 4800;
    static constexpr int kDesignHeight = 735;
    static constexpr int kTextLeft = 120;  // one character of the window's scale
    static constexpr int kTextTop = 120;
    static constexpr int kTextHeight = 285;
    // Widths for a text of n characters, in twips per character.
    static constexpr double kWindowTwipsPerChar = 95;
    static constexpr double kTextTwipsPerChar = 79.2;  // 0.66 of a 120-twip character

    explicit quidxcurrentfile(quidxmain& main, QWidget* parent = nullptr);

    // Sizes the window and its text box for a text of n characters, no wider than the screen.
    void fitToText(int n);
    // Puts the text in the box, showing its start; box and window grow when it would not
    // fit them as sized, up to the width of the screen.
    void showText(const QString& text);
    // Five seconds after loading: the notice goes.
    void Timer1_Timer();

    QLineEdit* txtCurrentFile = nullptr;
    QTimer* Timer1 = nullptr;

private:
    void keepWithinScreen();
};

}  // namespace quiddex
