#pragma once
// The colour window: mixes a colour from red, green and blue (bars, boxes, or a palette of
// sixteen swatches) for one of the main window's three backgrounds, previews it there, undoes
// the preview, or applies and stores it.

#include "settings/ColorValue.h"

#include <QList>
#include <QWidget>

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace quiddex {

class App;

class quidxFormColor : public QWidget {
    Q_OBJECT
public:
    // Size and places, in twips.
    static constexpr int kDesignWidth = 6600;
    static constexpr int kHeightWithoutPalette = 2490;
    static constexpr int kHeightWithPalette = 3600;

    // One swatch of the palette: its control name and colour.
    struct SwatchColor {
        const char* name;
        const char* caption;  // what a screen reader calls it
        Rgb colour;
    };
    // Row 1 left to right, then row 2.
    static const std::array<SwatchColor, 16> kPalette;

    quidxFormColor(App& app, QWidget* parent = nullptr);

    // Hides the main window's hover tip; the palette starts hidden, no target chosen.
    void load();

    // The target chosen (None until an option is clicked) and the working colour.
    ColorTarget target() const { return target_; }
    Rgb workingColor() const { return {Red, Green, Blue}; }

    QRadioButton* optForm = nullptr;
    QRadioButton* optList = nullptr;
    QRadioButton* optText = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtRed = nullptr;
    QLineEdit* txtGreen = nullptr;
    QLineEdit* txtBlue = nullptr;
    QScrollBar* scrRed = nullptr;
    QScrollBar* scrGreen = nullptr;
    QScrollBar* scrBlue = nullptr;
    QFrame* picColor = nullptr;
    QPushButton* cmdPalette = nullptr;
    QPushButton* cmdUndo = nullptr;
    QPushButton* cmdPreview = nullptr;
    QPushButton* cmdApply = nullptr;
    QFrame* Line1 = nullptr;
    QList<QFrame*> swatches;
    QPushButton* cmdClose = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseTarget(ColorTarget target);
    // The target's stored colour, or the colour window's default for it; 0, 0, 0 for none.
    Rgb storedColor() const;
    void scrollBarChanged();
    void typedComponent(QLineEdit* box, QScrollBar* bar, int& component);
    void swatchClicked(int index);
    void paintSample();
    void showPalette(bool shown);
    void cmdPreview_Click();
    void cmdUndo_Click();
    void cmdApply_Click();

    App& app_;
    ColorTarget target_ = ColorTarget::None;
    // The working colour. The bars' change handler takes all three from the bars' positions.
    int Red = 0;
    int Green = 0;
    int Blue = 0;
};

}  // namespace quiddex
