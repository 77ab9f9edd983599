#pragma once
// The fonts of the title box, the contents box and the title list as the settings keep them:
// a face name, "True" or "False" for bold and italic, and a size in points.

#include "settings/SettingKeys.h"

#include <optional>
#include <string>
#include <string_view>

namespace quiddex {

enum class FontTarget { Title, Comments, List };

// The four keys of a target's font.
const FontSettings& fontKeys(FontTarget target);

// What a target shows while nothing is stored: "System", regular, 9.75 points.
inline constexpr std::string_view kDefaultFontFace = "System";
inline constexpr double kDefaultFontPoints = 9.75;
// The largest size the font dialog offers; anything larger is no size a box can show.
inline constexpr double kLargestFontPoints = 512;

// "True" or "False" in any letter case, or a number (0 is false, any other true); blanks
// around either are allowed. Anything else is no truth value.
std::optional<bool> readTruthValue(std::string_view value);
std::string formatTruthValue(bool value);

// A size in points: a decimal number, blanks around it allowed, above 0 (also in the single
// precision a font keeps it in) and no larger than the font dialog offers.
std::optional<double> readFontSize(std::string_view value);
// The size as the shortest decimal text that reads back as the same single-precision number:
// 9.75 gives "9.75", 12 gives "12".
std::string formatFontSize(double points);

}  // namespace quiddex
