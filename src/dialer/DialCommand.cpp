/*
 * Builds what the dialer sends to the modem and shows the user: a command ended by a carriage
 * return, the dial command with its question, the Dialing window's label, and a serial port's
 * number and device read from stored or typed text. Port text is read by leadingNumber, and none
 * of these functions keeps any state between calls.
 */
#include "dialer/DialCommand.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace quiddex {

std::string modemLine(std::string_view command) {
    std::string line(command);
    line += kModemLineEnd;
    return line;
}

// At kLongDistanceDigits (9) digits or more, the long-distance access goes between the outside
// line and the number: digits "5551234567", outLine "9" and longAccess "1" give "ATDT915551234567"
// and "Dial 9 1 5551234567".
DialPlan planDial(std::string_view digits, std::string_view outLine, std::string_view longAccess) {
    std::string out(outLine), number(digits);
    if (digits.size() >= kLongDistanceDigits)
        return {"ATDT" + out + std::string(longAccess) + number,
                "Dial " + out + " " + std::string(longAccess) + " " + number};
    // The blank that would stand after the long-distance prefix stays in the question.
    return {"ATDT" + out + number, "Dial " + out + "  " + number};
}

std::string dialingLabel(std::string_view d) {
    const std::string head = "Dialing  ";
    auto part = [d](std::size_t from, std::size_t n) { return std::string(d.substr(from, n)); };
    // The grouping depends on the length alone, so "5551234567" shows as "Dialing  555-123-4567".
    switch (d.size()) {
        case 10:
            return head + part(0, 3) + "-" + part(3, 3) + "-" + part(6, 4);
        case 7:
            return head + part(0, 3) + "-" + part(3, 4);
        case 8:
            // Two groups of four: every digit shows.
            return head + part(0, 4) + "-" + part(4, 4);
        default:
            return "Dialing";
    }
}


int comPortNumber(std::string_view text) {
    const double value = leadingNumber(text);
    // Far outside any port number: no device stands for it.
    if (!(std::fabs(value) < 1e6)) return 0;
    return static_cast<int>(std::nearbyint(value));
}

bool isComPortEntry(std::string_view text) {
    const double value = leadingNumber(text);
    // The test is exact, so "1.5" is not taken here, although comPortNumber would round it to 2.
    return value == 1 || value == 2 || value == 3 || value == 4;
}

std::string modemDevicePath(int port, std::string_view configured) {
    if (!configured.empty()) return std::string(configured);
    if (port < 1) return {};
    // Devices count from zero, so port 1 is /dev/ttyS0.
    return "/dev/ttyS" + std::to_string(port - 1);
}

}  // namespace quiddex
