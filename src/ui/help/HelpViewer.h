#pragma once
// The help topic window: one window, reused for every topic. A text topic shows its heading,
// its icon if it has one, and its text in a read-only box; "Tool Bar Buttons" shows a legend
// of the thirteen toolbar buttons instead of the box.

#include <QWidget>

#include <array>

class QLabel;
class QPlainTextEdit;

namespace quiddex {

class App;
struct HelpTopic;

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    // Places in twips. Window sizes are designed as outer sizes, frame and caption included;
    // the frame allowance turns them into the inner size the window is given.
    static constexpr int kWindowWidth = 4950;
    static constexpr int kFrameWidth = 120;
    static constexpr int kFrameHeight = 405;
    static constexpr int kIconLeft = 120;
    static constexpr int kIconTop = 120;
    static constexpr int kHeadingTop = 120;
    static constexpr int kHeadingLeftBesideIcon = 600;
    static constexpr int kHeadingLeft = 120;
    static constexpr int kTextLeft = 120;
    static constexpr int kTextTop = 600;
    static constexpr int kTextWidth = 4695;
    static constexpr int kLegendPictureLeft = 480;
    static constexpr int kLegendCaptionLeft = 960;
    static constexpr int kLegendTop = 600;
    static constexpr int kLegendSpacing = 360;

    explicit HelpViewer(App& app, QWidget* parent = nullptr);

    // Fills the window with the topic and shows it.
    void showTopic(const HelpTopic& topic);

    QLabel* lblHelpTopic = nullptr;
    QLabel* imgAdd = nullptr;
    QLabel* imgDelete = nullptr;
    QLabel* ImgPhone = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    // The legend, one row per toolbar button in the toolbar's order.
    std::array<QLabel*, 13> legendPictures{};
    std::array<QLabel*, 13> legendCaptions{};

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* makeIcon(const char* name, const char* picture);
    void showLegend(bool shown);

    App& app_;
};

}  // namespace quiddex
