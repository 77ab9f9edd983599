#pragma once
// The Search window: finds the next card of the open card file whose title, or whose contents,
// contain a text, and shows it in the main window. A search runs forward from the card after
// the last match to the last card and never wraps round; reaching the end says so and closes
// the window, so the next search starts again at card 1.

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quiddex {

class App;

class Search : public QWidget {
    Q_OBJECT
public:
    // Size and places, in twips.
    static constexpr int kDesignWidth = 4440;
    static constexpr int kDesignHeight = 1680;
    static constexpr int kMargin = 120;
    static constexpr int kLabelTop = 120;
    static constexpr int kLabelHeight = 255;
    static constexpr int kBoxTop = 420;
    static constexpr int kBoxHeight = 315;
    static constexpr int kOptionsTop = 870;
    static constexpr int kMatchCaseTop = 1200;
    static constexpr int kOptionHeight = 255;
    static constexpr int kTitlesWidth = 1500;
    static constexpr int kContentLeft = 1740;
    static constexpr int kContentWidth = 1620;
    static constexpr int kFindLeft = 3120;
    static constexpr int kFindTop = 1140;
    static constexpr int kFindWidth = 1200;
    static constexpr int kFindHeight = 375;

    explicit Search(App& app, QWidget* parent = nullptr);

    // Hides the main window's hover tip and starts over at card 1 with the button "Find".
    void load();
    void cmdFind_Click();

    // The record number of the first card the next Find examines.
    int SearchPosition = 1;

    QLabel* Label1 = nullptr;
    QLabel* lblSearchIndicator = nullptr;
    QLineEdit* txtSearchFor = nullptr;
    QRadioButton* optTitles = nullptr;
    QRadioButton* optContent = nullptr;
    QCheckBox* chkMatchCase = nullptr;
    QPushButton* cmdFind = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // "Searching" and a dot for every multiple of ten from `from` to `last` examined.
    void showProgress(int from, int last);
    void showMatch(int record);
    void endWithoutMatch();

    App& app_;
};

}  // namespace quiddex
