#include "settings/LeadingNumber.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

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

// A number too large or too small for a double. The C library's reader tells the two apart:
// infinity for the first, the nearest tiny value or zero for the second (1e-400 is no huge
// number). It runs in the C locale, so that the decimal point is '.' whatever the user's.
double outOfRange(std::string_view number) {
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    if (cLocale) return ::strtod_l(std::string(number).c_str(), nullptr, cLocale);
    return number.front() == '-' ? -HUGE_VAL : HUGE_VAL;
}

}  // namespace

// from_chars, unlike strtod, reads "2.5" the same whatever the user's locale.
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
    if (error == std::errc::result_out_of_range) return outOfRange(number);
    return error == std::errc{} ? result : 0;
}

}  // namespace quiddex
