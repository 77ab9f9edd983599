#pragma once
// The main window's three background colours as the settings keep them: the text " r, g, b"
// (each component in decimal with one blank in front of it), read back leniently, since a
// value edited by hand must still give a colour.

#include "settings/LeadingNumber.h"
#include "settings/SettingKeys.h"

#include <string>
#include <string_view>

namespace quiddex {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// What the user may recolour; None while the colour window has no target chosen.
enum class ColorTarget { None, Window, List, Text };

// The key a target's colour is kept under; None has no key.
Setting colorKey(ColorTarget target);
// The colour a target gets at start-up when nothing is stored.
Rgb startupDefaultColor(ColorTarget target);
// The colour the colour window offers for a target when nothing is stored. It differs from the
// start-up default for Window (128 grey against 127) and List (blue 192 against 200).
Rgb colorWindowDefault(ColorTarget target);

// " r, g, b".
std::string formatColorValue(Rgb colour);
// Red from the text before the first comma, green from the text up to the second comma, blue
// from the rest; a part missing for want of commas is 0. Each part is the number at its start,
// rounded, and kept within 0 to 255.
Rgb readColorValue(std::string_view value);

// A typed or stored number as a colour component: rounded to the nearest whole number (halves
// to even) and kept within 0 to 255.
int colorComponent(double number);
// Empty, or blanks only: no value at all.
bool isBlankValue(std::string_view value);

// Text must stay readable on whatever background the user chooses. The measures are the
// usual ones of accessible design: a colour's relative luminance (0 for black, 1 for white,
// from its sRGB components made linear) and the contrast of two colours, (lighter + 0.05) /
// (darker + 0.05), from 1 to 21.
double relativeLuminance(Rgb colour);
double contrastRatio(Rgb first, Rgb second);
// The least contrast at which text reads.
inline constexpr double kReadableContrast = 4.5;
// The colour for text on a background: the preferred one when it reads there, otherwise black
// or white, whichever contrasts more (one of them always reads).
Rgb readableTextColor(Rgb background, Rgb preferred);

}  // namespace quiddex
