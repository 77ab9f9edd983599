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
    const std::size_t second = first == std::string_view::npos ? first : value.find(',', first + 1);
    auto part = [&](std::size_t from, std::size_t to) {
        return colorComponent(leadingNumber(value.substr(from, to == std::string_view::npos ? to : to - from)));
    };
    Rgb colour;
    colour.red = part(0, first);
    if (first != std::string_view::npos) colour.green = part(first + 1, second);
    if (second != std::string_view::npos) colour.blue = part(second + 1, std::string_view::npos);
    return colour;
}


int colorComponent(double number) {
    if (std::isnan(number)) return 0;
    return static_cast<int>(std::nearbyint(std::clamp(number, 0.0, 255.0)));
}

bool isBlankValue(std::string_view value) {
    return std::all_of(value.begin(), value.end(), [](char c) { return c == ' '; });
}

}  // namespace quiddex
