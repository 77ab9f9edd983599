/*
 * Maps each recolourable target to its settings key and its two defaults, and turns colours into "
 * r, g, b" text and back. It also picks a text colour that reads on a background. readColorValue
 * splits the text at its first two commas and passes each piece through leadingNumber and
 * colorComponent, so stray text after a number is ignored.
 */
#include "settings/ColorValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace quiddex {

Setting colorKey(ColorTarget target) {
    switch (target) {
        case ColorTarget::Window: return keys::FormColor;
        case ColorTarget::List: return keys::ListColor;
        case ColorTarget::Text: return keys::TextColor;
        case ColorTarget::None: break;
    }
    // None, and any value outside the enum, gives a Setting with no key.
    return Setting{};
}

Rgb startupDefaultColor(ColorTarget target) {
    switch (target) {
        case ColorTarget::Window: return {127, 127, 127};
        case ColorTarget::List: return {255, 255, 200};
        case ColorTarget::Text: return {255, 255, 255};
        case ColorTarget::None: break;
    }
    return {};
}

Rgb colorWindowDefault(ColorTarget target) {
    switch (target) {
        case ColorTarget::Window: return {128, 128, 128};
        case ColorTarget::List: return {255, 255, 192};
        case ColorTarget::Text: return {255, 255, 255};
        case ColorTarget::None: break;
    }
    return {};
}

std::string formatColorValue(Rgb colour) {
    return " " + std::to_string(colour.red) + ", " + std::to_string(colour.green) + ", " +
           std::to_string(colour.blue);
}

Rgb readColorValue(std::string_view value) {
    const std::size_t first = value.find(',');
    // Without a first comma no second one is sought, so npos carries through and "12" gives red
    // 12, green 0, blue 0.
    const std::size_t second = first == std::string_view::npos ? first : value.find(',', first + 1);
    auto part = [&](std::size_t from, std::size_t to) {
        // `to - from` is the piece's length, and npos takes the rest. For " 10, 20, 30" the pieces
        // are " 10", " 20" and " 30", and leadingNumber skips their blanks.
        return colorComponent(leadingNumber(value.substr(from, to == std::string_view::npos ? to : to - from)));
    };
    Rgb colour;
    colour.red = part(0, first);
    if (first != std::string_view::npos) colour.green = part(first + 1, second);
    if (second != std::string_view::npos) colour.blue = part(second + 1, std::string_view::npos);
    return colour;
}


int colorComponent(double number) {
    // NaN is mapped to 0 before clamping, while infinities clamp to 0 or 255. nearbyint rounds
    // halves to even in the default mode: 126.5 gives 126, and 127.5 gives 128.
    if (std::isnan(number)) return 0;
    return static_cast<int>(std::nearbyint(std::clamp(number, 0.0, 255.0)));
}

bool isBlankValue(std::string_view value) {
    return std::all_of(value.begin(), value.end(), [](char c) { return c == ' '; });
}

namespace {

// One sRGB component, 0 to 255, as linear light from 0 to 1.
double linearComponent(int component) {
    const double c = std::clamp(component, 0, 255) / 255.0;
    // Low components lie on the straight part of the curve: 10 gives 10/255/12.92, about 0.003.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double relativeLuminance(Rgb colour) {
    return 0.2126 * linearComponent(colour.red) + 0.7152 * linearComponent(colour.green) +
           0.0722 * linearComponent(colour.blue);
}

double contrastRatio(Rgb first, Rgb second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    // The 0.05 keeps black from dividing by zero. White on black gives 1.05/0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Rgb readableTextColor(Rgb background, Rgb preferred) {
    if (contrastRatio(background, preferred) >= kReadableContrast) return preferred;
    constexpr Rgb black{0, 0, 0};
    constexpr Rgb white{255, 255, 255};
    // A tie goes to black. On grey 128 (luminance about 0.216), black gives about 5.3 and white
    // about 3.95, so black is chosen.
    return contrastRatio(background, black) >= contrastRatio(background, white) ? black : white;
}

}  // namespace quiddex
