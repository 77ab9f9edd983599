#pragma once
// The settings that decide how card files hold text, read the one way for the program and
// quiddex-cli, so that both read a classic file in the same code page.

#include "settings/SettingsStore.h"

#include <string_view>

namespace quiddex {

struct CardTextSettings {
    int codePage = 0;  // 0: the one of the user's language
    bool newFilesUnicode = false;
};

// A stored code page: a supported number, or 0 for anything else (empty, damaged, unknown).
int readCodePageSetting(std::string_view value);

CardTextSettings readCardTextSettings(SettingsStore& store);

// Makes the settings' code page the one of classic card files for this process.
void applyCardTextSettings(const CardTextSettings& settings);

}  // namespace quiddex
