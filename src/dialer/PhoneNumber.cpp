/*
 * Takes the digits of the first phone number in a card's text, looking for a first digit without
 * passing a line end and then reading on through digits and the separators between groups.
 */
#include "dialer/PhoneNumber.h"

namespace quiddex {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// What people write between the groups of a telephone number: "555 123 4567", "555-1234",
// "555.123.4567", "(555) 123-4567".
bool separatesGroups(char c) { return c == ' ' || c == '\t' || c == '-' || c == '.' || c == '(' || c == ')'; }

bool endsLine(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::string ExtractPhoneNumber(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && !isDigit(text[at]) && !endsLine(text[at])) ++at;
    std::string digits;
    for (; at < text.size() && (isDigit(text[at]) || separatesGroups(text[at])); ++at)
        if (isDigit(text[at])) digits += text[at];
    return digits;
}

}  // namespace quiddex
