// Feeds arbitrary text to every reader of a setting's value: colours, numbers, truth values,
// font sizes and port numbers. Nothing may crash, and what each reader gives back must be a
// value the program can keep: within its limits, and written out again as text that reads back
// the same.

#include "dialer/DialCommand.h"
#include "settings/ColorValue.h"
#include "settings/FontValue.h"
#include "settings/LeadingNumber.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace quiddex;

void check(bool condition) {
    if (!condition) std::abort();
}

// The number at the start of the text is the one the C library's reader finds there, whenever
// the text holds nothing that reader takes further (hexadecimal, "inf", "nan", line breaks).
void checkLeadingNumber(const std::string& text) {
    const double number = leadingNumber(text);
    check(!std::isnan(number));
    if (text.find_first_of("xXiInN\n\v\f\r") != std::string::npos) return;
    const double expected = std::strtod(text.c_str(), nullptr);
    check(number == expected && std::signbit(number) == std::signbit(expected));
}

void checkColor(std::string_view text) {
    const Rgb colour = readColorValue(text);
    for (int component : {colour.red, colour.green, colour.blue}) check(component >= 0 && component <= 255);
    check(readColorValue(formatColorValue(colour)) == colour);
}

std::string upperCased(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Truth values ignore letter case; "True" and "False" read back as themselves.
void checkTruth(const std::string& text) {
    const std::optional<bool> truth = readTruthValue(text);
    check(readTruthValue(upperCased(text)) == truth);
    if (truth) check(readTruthValue(formatTruthValue(*truth)) == truth);
}

// A size that reads is one the font dialog offers, and it is written as text that reads back.
void checkFontSize(std::string_view text) {
    const std::optional<double> points = readFontSize(text);
    if (!points) return;
    check(*points > 0 && *points <= kLargestFontPoints);
    const std::string written = formatFontSize(*points);
    const std::optional<double> again = readFontSize(written);
    check(again && formatFontSize(*again) == written);
}

// A port typed or stored as text: a number far out of range is no port, and only 1 to 4 are
// the ports a modem may be chosen on.
void checkPort(std::string_view text) {
    const int port = comPortNumber(text);
    check(port > -1000000 && port < 1000000);
    if (isComPortEntry(text)) check(port >= 1 && port <= 4);
    check(modemDevicePath(port, "").empty() == (port < 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkLeadingNumber(text);
    checkColor(text);
    checkTruth(text);
    checkFontSize(text);
    checkPort(text);
    return 0;
}
