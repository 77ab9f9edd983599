#include "settings/ColorValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace quiddex {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The length of the run of digits at `at`.
std::size_t digitsAt(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && isDigit(text[end])) ++end;
    return end - at;
}

}  // namespace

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

double leadingNumber(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at])) ++at;
    const std::size_t start = at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t whole = digitsAt(text, at);
    at += whole;
    std::size_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        fraction = digitsAt(text, at + 1);
        if (whole + fraction > 0) at += 1 + fraction;
    }
    if (whole + fraction == 0) return 0;
    // An exponent counts only when digits follow it.
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t sign = at + 1 < text.size() && (text[at + 1] == '+' || text[at + 1] == '-') ? 1 : 0;
        if (std::size_t exponent = digitsAt(text, at + 1 + sign); exponent > 0) at += 1 + sign + exponent;
    }
    std::string_view number = text.substr(start, at - start);
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    double result = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), result);
    if (error == std::errc::result_out_of_range) return number.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    return error == std::errc{} ? result : 0;
}

int colorComponent(double number) {
    if (std::isnan(number)) return 0;
    return static_cast<int>(std::nearbyint(std::clamp(number, 0.0, 255.0)));
}

bool isBlankValue(std::string_view value) {
    return std::all_of(value.begin(), value.end(), [](char c) { return c == ' '; });
}

}  // namespace quiddex
