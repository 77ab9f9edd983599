/*
 * Reads the code-page and new-files-Unicode settings into CardTextSettings, and applies the code
 * page to classic card files for the whole process. readCodePageSetting trims blanks and turns any
 * unreadable or unsupported number into 0, the user's language's page.
 */
#include "settings/CardTextSettings.h"

#include "cardstore/CardText.h"
#include "cardstore/CodePage.h"
#include "settings/FontValue.h"
#include "settings/SettingKeys.h"

#include <charconv>

namespace quiddex {

int readCodePageSetting(std::string_view value) {
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    int number = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // Any failure to read gives 0: " 1251 " reads as 1251, while "1251x", "-" and "" give 0.
    if (value.empty() || ec != std::errc() || end != value.data() + value.size()) return 0;
    return CodePage::isSupported(number) ? number : 0;
}

CardTextSettings readCardTextSettings(SettingsStore& store) {
    auto fetch = [&](Setting s) { return store.FetchSetting(kSettingsApplication, kSettingsSection, s.key); };
    CardTextSettings settings;
    settings.codePage = readCodePageSetting(fetch(keys::CodePage));
    // A missing key or an unreadable value leaves new files classic.
    settings.newFilesUnicode = readTruthValue(fetch(keys::NewFilesUnicode)).value_or(false);
    return settings;
}

void applyCardTextSettings(const CardTextSettings& settings) { setClassicCodePage(settings.codePage); }

}  // namespace quiddex
