#include "dialer/PhoneNumber.h"

#include <gtest/gtest.h>

namespace quiddex {
namespace {

TEST(PhoneNumber, DigitsAmongTheFirstSixteenCharacters) {
    struct Case {
        const char* text;
        const char* digits;
        bool dialable;
    } cases[] = {
        {"Call 555-1234", "5551234", true},
        {"Flat 12, tel. 5551234", "1255", false},  // the number runs past the 16th character
        {"0123456789012345678", "0123456789012345", true},
        {"", "", false},
        {"12-34", "1234", false},
        {"1-2-3-4-5", "12345", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractPhoneNumber(c.text), c.digits) << c.text;
        EXPECT_EQ(isDialable(ExtractPhoneNumber(c.text)), c.dialable) << c.text;
    }
}

}  // namespace
}  // namespace quiddex
