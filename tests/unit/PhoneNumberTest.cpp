/*
 * Tests how a phone number is taken from card text and turned into modem commands.
 * `ExtractPhoneNumber` keeps the digits of the first number on the first line, and `isDialable`
 * admits five digits or more. `planDial` puts the outside-line and long-distance prefixes before
 * the digits, and `dialingLabel` groups the digits for display. Typed port entries are read
 * through `leadingNumber`, and `modemDevicePath` maps a port to a serial device.
 */
#include "dialer/DialCommand.h"
#include "dialer/PhoneNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quiddex {
namespace {

TEST(PhoneNumber, FirstNumberOnTheFirstLine) {
    // Six hundred digits are all kept, so there is no length cap, yet the CR LF after them still
    // stops "1" from joining.
    const std::string longLine(600, '7');
    struct Case {
        std::string text;
        std::string digits;
    } cases[] = {
        {"Call 555-1234", "5551234"},
        {"555-123-4567", "5551234567"},
        // Written in groups: the whole number, not the first 13 or 16 characters of it.
        {"Tel. 555 234 5678", "5552345678"},
        {"(555) 123-4567", "5551234567"},
        {"+1 555.123.4567", "15551234567"},
        {"Phone number 5551234", "5551234"},
        {"1 555 1234567", "15551234567"},
        // Digits of another number, or of the next line, never join it.
        {"Flat 12, tel. 5551234", "12"},
        {"Tel 555-1234, fax 555-9876", "5551234"},
        {"Work 555-1234 or 555-9876", "5551234"},
        {"555-1234\r\n555-9876", "5551234"},
        {"555 1234\n9876", "5551234"},
        {"555 1234\r9876", "5551234"},
        {"Tel\r\n555 123 4567", ""},
        {"\r\n555 123 4567", ""},
        {"No number", ""},
        {"", ""},
        {"12-34", "1234"},
        {"1-2-3-4-5", "12345"},
        {longLine + "\r\n1", longLine},
    };
    // "Flat 12, tel. 5551234" gives "12": the first run of digits wins, however short. A text
    // starting with a line end gives nothing, because only the first line is searched.
    for (const Case& c : cases) EXPECT_EQ(ExtractPhoneNumber(c.text), c.digits) << c.text;
}

TEST(PhoneNumber, OnlyFiveDigitsOrMoreAreDialed) {
    EXPECT_FALSE(isDialable("1234"));
    EXPECT_TRUE(isDialable("12345"));
    EXPECT_FALSE(isDialable(""));
}

// The long-distance prefix is added for 9 or more digits, as with "555123456", but not for 6, 7 or
// 8. The prompt joins the outside line, the long prefix and the digits with one blank each, so
// empty prefixes leave three blanks. The label groups 10 digits as 3-3-4, 7 as 3-4 and 8 as 4-4,
// and any other length gives only "Dialing".
TEST(DialCommand, CommandQuestionAndLabel) {
    struct Case {
        const char* digits;
        const char* outLine;
        const char* longAccess;
        const char* command;
        const char* prompt;
        const char* label;
    } cases[] = {
        {"5551234567", "9", "1", "ATDT915551234567", "Dial 9 1 5551234567", "Dialing  555-123-4567"},
        {"5551234", "9", "1", "ATDT95551234", "Dial 9  5551234", "Dialing  555-1234"},
        {"5551234567", "", "", "ATDT5551234567", "Dial   5551234567", "Dialing  555-123-4567"},
        {"15551234567", "9", "1", "ATDT9115551234567", "Dial 9 1 15551234567", "Dialing"},
        {"55512345", "9", "1", "ATDT955512345", "Dial 9  55512345", "Dialing  5551-2345"},
        {"555123", "9", "1", "ATDT9555123", "Dial 9  555123", "Dialing"},
        {"555123456", "9", "1", "ATDT91555123456", "Dial 9 1 555123456", "Dialing"},
        // Prefixes are used exactly as stored.
        {"5551234567", " 8,", "0", "ATDT 8,05551234567", "Dial  8, 0 5551234567", "Dialing  555-123-4567"},
    };
    for (const Case& c : cases) {
        const DialPlan plan = planDial(c.digits, c.outLine, c.longAccess);
        EXPECT_EQ(plan.command, c.command) << c.digits;
        EXPECT_EQ(plan.prompt, c.prompt) << c.digits;
        EXPECT_EQ(dialingLabel(c.digits), c.label) << c.digits;
    }
    // `modemLine` ends each command with a carriage return. The no-dial-tone wait, going off hook
    // and the dial command follow in that order.
    EXPECT_EQ(modemLine(kNoDialToneWait) + modemLine(kOffHook) + modemLine("ATDT915551234567"),
              "X0\rH1\rATDT915551234567\r");
    EXPECT_EQ(modemLine(kFactorySettings), "AT&F\r");
}

// `leadingNumber` reads the number at the start of the text, and "1e999" becomes `HUGE_VAL`.
// `comPortNumber` drops the fraction, so "2.5" gives 2, and it gives 0 for the overflow. In these
// cases only whole values from 1 to 4 are port entries.
TEST(DialCommand, NumbersReadFromTypedText) {
    struct Case {
        const char* text;
        double value;
        int port;
        bool comPortEntry;
    } cases[] = {
        {"3", 3, 3, true},         {"3 (modem)", 3, 3, true}, {"  4", 4, 4, true},
        {"0", 0, 0, false},        {"5", 5, 5, false},        {"-1", -1, -1, false},
        {"2.5", 2.5, 2, false},    {"", 0, 0, false},         {"modem 3", 0, 0, false},
        {"1e0", 1, 1, true},       {"2e", 2, 2, true},        {".", 0, 0, false},
        {"+1", 1, 1, true},        {"1.0", 1, 1, true},       {"1e999", HUGE_VAL, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(leadingNumber(c.text), c.value) << '"' << c.text << '"';
        EXPECT_EQ(comPortNumber(c.text), c.port) << '"' << c.text << '"';
        EXPECT_EQ(isComPortEntry(c.text), c.comPortEntry) << '"' << c.text << '"';
    }
}

// Port n maps to `/dev/ttyS` n - 1, a non-empty device wins over the port, and port 0 or below
// with no device gives an empty path.
TEST(DialCommand, PortDevices) {
    EXPECT_EQ(modemDevicePath(1, ""), "/dev/ttyS0");
    EXPECT_EQ(modemDevicePath(4, ""), "/dev/ttyS3");
    EXPECT_EQ(modemDevicePath(2, "/dev/ttyACM0"), "/dev/ttyACM0");
    EXPECT_EQ(modemDevicePath(0, ""), "");
    EXPECT_EQ(modemDevicePath(-1, ""), "");
}

}  // namespace
}  // namespace quiddex
