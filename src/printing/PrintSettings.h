#pragma once
// The desktop print's choices as the settings keep them (the layout, label sheet and index card
// size last used, and the page set-up), and the window's fonts for the command line's prints,
// read the one way for the program and quiddex-cli.

#include "printing/PrintLayouts.h"
#include "settings/SettingKeys.h"
#include "settings/FontValue.h"
#include "settings/SettingsStore.h"

#include <QFont>
#include <QPageLayout>

#include <string>
#include <utility>
#include <vector>

namespace quiddex {

namespace keys {
inline constexpr Setting PrintLayoutUsed{"PrintLayout"};     // "cards", "phone-list", ...
inline constexpr Setting PrintLabelSheet{"PrintLabelSheet"};  // "a4-3x7", ...
inline constexpr Setting PrintIndexCard{"PrintIndexCard"};    // "3x5", "4x6", "a6", "a7"
inline constexpr Setting PrintPaper{"PrintPaper"};            // "A4", "Letter", ... or "210x297" (mm)
inline constexpr Setting PrintOrientation{"PrintOrientation"};  // "Portrait" or "Landscape"
inline constexpr Setting PrintMargins{"PrintMargins"};  // millimetres: "left, top, right, bottom"
}  // namespace keys

struct PrintChoices {
    PrintLayout layout = PrintLayout::Cards;
    LabelSheet sheet = LabelSheet::A4By21;
    IndexCardSize cardSize = IndexCardSize::Inch3x5;
    QPageLayout pageSetup;
};

// The layout, sheet and card size of `choices`, the rest of the options left as they are.
PrintOptions printOptionsFor(const PrintChoices& choices);

// What is stored, each value that is missing or cannot be read taking its default: the page
// set-up the locale suggests, the label sheet of its paper.
PrintChoices readPrintChoices(SettingsStore& store);
// The keys and values that keep `choices`.
std::vector<std::pair<Setting, std::string>> printChoiceValues(const PrintChoices& choices);

// A paper named as the settings and the command line name it: a size's own key ("A4",
// "Letter", any letter case) or a width and height in millimetres ("100x150"). Nothing for
// anything else.
std::optional<QPageSize> pageSizeOfName(std::string_view name);
std::string nameOfPageSize(const QPageSize& size);

// The font the settings keep for a box, as the window shows it (the design's faces mapped to
// installed ones).
QFont storedFont(SettingsStore& store, FontTarget target);

}  // namespace quiddex
