// Feeds arbitrary card text to the phone-number extraction and the dialer's number rules: nothing
// may read past the text, and every answer stays within its limits. The first byte picks how
// much of the text a second extraction is given (the first n bytes, as a selection from the
// start would give); the rest is the card text, held in a buffer of exactly its length so that
// a read past its end is caught.

#include "dialer/DialCommand.h"
#include "dialer/PhoneNumber.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace quiddex;

void check(bool condition) {
    if (!condition) std::abort();
}

bool onlyDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void checkExtraction(std::string_view text, std::size_t cut) {
    const std::string digits = ExtractPhoneNumber(text);
    check(onlyDigits(digits));
    check(digits.size() <= text.size());
    // Only the first line counts.
    check(ExtractPhoneNumber(text.substr(0, text.find_first_of("\r\n"))) == digits);
    // A part of the card from its start finds the beginning of what the whole card finds.
    check(digits.starts_with(ExtractPhoneNumber(text.substr(0, cut))));
    if (!isDialable(digits)) return;

    const DialPlan plan = planDial(digits, "9", "1");
    check(plan.command.starts_with("ATDT") && plan.command.ends_with(digits));
    const std::string label = dialingLabel(digits);
    std::string shown;
    std::copy_if(label.begin(), label.end(), std::back_inserter(shown), [](char c) { return c >= '0' && c <= '9'; });
    check(shown.empty() || shown == digits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::size_t length = size - 1;
    const std::unique_ptr<char[]> exact(new char[length]);
    std::copy(data + 1, data + size, exact.get());
    const std::string_view text(exact.get(), length);
    checkExtraction(text, data[0]);
    return 0;
}
