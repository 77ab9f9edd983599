#include "dialer/PhoneNumber.h"

namespace quiddex {

std::string ExtractPhoneNumber(std::string_view text) {
    constexpr std::size_t kWindow = 16;
    std::string digits;
    for (char c : text.substr(0, kWindow))
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

}  // namespace quiddex
