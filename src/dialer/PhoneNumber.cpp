#include "dialer/PhoneNumber.h"

namespace quiddex {

std::string ExtractPhoneNumber(std::string_view text, std::size_t window) {
    std::string digits;
    for (char c : text.substr(0, window))
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

}  // namespace quiddex
