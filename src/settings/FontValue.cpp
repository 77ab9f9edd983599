/*
 * Reads and writes the text forms of font settings: the four keys of each target, truth values for
 * bold and italic, and point sizes. Reading trims blanks and tabs, then accepts True or False in
 * any case or a decimal number that fills the whole text. Writing gives "True" or "False" and the
 * shortest text of the size as a float.
 */
#include "settings/FontValue.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace quiddex {
namespace {

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast keeps bytes above 0x7F from reaching tolower as negative values.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The whole text as one decimal number, or nothing.
std::optional<double> wholeNumber(std::string_view text) {
    // from_chars does not accept a leading '+', so one is dropped first; "+" alone then leaves
    // empty text and no number.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number,
                                              std::chars_format::general);
    // Partial text such as "9.75pt", out-of-range text, and inf or nan are all refused.
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(number)) return std::nullopt;
    return number;
}

}  // namespace

const FontSettings& fontKeys(FontTarget target) {
    switch (target) {
        case FontTarget::Title: return keys::TitleBoxFont;
        case FontTarget::Comments: return keys::ContentsBoxFont;
        // List, and any value outside the enum, falls through to the title list's keys.
        case FontTarget::List: break;
    }
    return keys::TitleListFont;
}

std::optional<bool> readTruthValue(std::string_view value) {
    value = trimBlanks(value);
    if (equalsIgnoringCase(value, "True")) return true;
    if (equalsIgnoringCase(value, "False")) return false;
    // " 2 " reads as true and "0.0" as false, while "yes" gives no value.
    if (auto number = wholeNumber(value)) return *number != 0;
    return std::nullopt;
}

std::string formatTruthValue(bool value) { return value ? "True" : "False"; }

std::optional<double> readFontSize(std::string_view value) {
    auto points = wholeNumber(trimBlanks(value));
    // Above 0 as the single-precision size the font keeps and formatFontSize writes, or a size
    // of 1e-50 would be written back as "0", which is no size.
    if (!points || !(static_cast<float>(*points) > 0) || *points > kLargestFontPoints) return std::nullopt;
    return points;
}

std::string formatFontSize(double points) {
    std::array<char, 32> text{};
    // Writing through float matches the precision the font keeps, so the text reads back as the
    // same float.
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), static_cast<float>(points));
    // A failed conversion gives "0", which readFontSize refuses.
    return error == std::errc{} ? std::string(text.data(), end) : std::string("0");
}

}  // namespace quiddex
