#pragma once
// Help > About Quiddex: the program's picture on its own background, the version in the
// caption. Escape closes it.

#include <QWidget>

class QLabel;

namespace quiddex {

class App;

class quidxAbout : public QWidget {
    Q_OBJECT
public:
    // The window's inner size in twips; the picture covers all of it.
    static constexpr int kDesignWidth = 5250;
    static constexpr int kDesignHeight = 3600;
    static inline const QColor kBackground{66, 132, 108};

    explicit quidxAbout(App& app, QWidget* parent = nullptr);

    // Hides the main window's hover tip, colours the window and names the version.
    void load();

    QLabel* Image1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    App& app_;
};

}  // namespace quiddex
