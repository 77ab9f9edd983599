#pragma once
// How a typed or stored number is read wherever the program takes one from text (a colour
// component, a port number): the number at the start of the text, whatever follows it.

#include <string_view>

namespace quiddex {

// The number at the start of a text after leading blanks: sign, digits, a decimal point and an
// exponent (only when digits follow it) as far as they go; 0 when the text does not start with
// one.
double leadingNumber(std::string_view text);

}  // namespace quiddex
