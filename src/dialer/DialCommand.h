#pragma once
// What the dialer says to the modem and to the user: the dial command and its question, the
// number as the Dialing window shows it, the modem's commands and the replies looked for, and
// how a port number is read from what the user typed.

#include "settings/LeadingNumber.h"

#include <string>
#include <string_view>

namespace quiddex {

// Every command to the modem ends with a carriage return.
inline constexpr char kModemLineEnd = '\r';
std::string modemLine(std::string_view command);

// Before dialing: no waiting for a dial tone, then the line taken off the hook.
inline constexpr std::string_view kNoDialToneWait = "X0";
inline constexpr std::string_view kOffHook = "H1";
// The port test: the modem's factory settings, which any modem answers with "OK".
inline constexpr std::string_view kFactorySettings = "AT&F";
// A modem that is on echoes what it is sent; only a modem on a port answers "OK".
inline constexpr std::string_view kDialEcho = "X";
inline constexpr std::string_view kTestReply = "OK";

// How many times the modem is given to reply.
inline constexpr int kDialAttempts = 5;
inline constexpr int kTestAttempts = 20;

// Numbers of fewer digits than this dial without the long-distance prefix.
inline constexpr std::size_t kLongDistanceDigits = 9;

// The dial command (without its carriage return) and the question shown before dialing.
struct DialPlan {
    std::string command;
    std::string prompt;
};
DialPlan planDial(std::string_view digits, std::string_view outLine, std::string_view longAccess);

// The Dialing window's label: "Dialing", two blanks and the digits grouped with hyphens for
// numbers of 7, 8 and 10 digits; "Dialing" alone for any other length.
std::string dialingLabel(std::string_view digits);

// The port number a stored "ComPort" text names (the nearest whole number to its value).
int comPortNumber(std::string_view text);

// A port typed by hand is taken when its value is 1, 2, 3 or 4.
bool isComPortEntry(std::string_view text);

// The device of serial port `port`: the one configured for it, else /dev/ttyS<port - 1>.
// Empty for a port below 1, which no device stands for.
std::string modemDevicePath(int port, std::string_view configured);

// How long the dialer's waits last, in milliseconds. Tests shorten them; the counts of
// attempts and ticks stay as they are.
struct ModemTiming {
    int pauseForModem = 200;   // long enough for a modem to echo at 9600 baud
    int displayTick = 500;     // the port test's waiting display
    int closePortButton = 3000;  // until the Dialing window offers its button
};

}  // namespace quiddex
