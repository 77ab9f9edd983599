/*
 * Turns the stored BackupsKept text into a count of kept versions, kept within 0 to 1,000, and
 * pairs it with the default backups folder in a BackupPolicy.
 */
#include "settings/BackupSettings.h"

#include "settings/SettingKeys.h"

#include <algorithm>
#include <charconv>

namespace quiddex {

int readBackupsKeptSetting(std::string_view value) {
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    long number = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // Empty text, or text with more after the number, gives the default: "5x" stops from_chars at
    // "x", so `end` falls short.
    if (value.empty() || end != value.data() + value.size()) return kDefaultBackupsKept;
    // An out-of-range number that was still read whole takes the bound on its side:
    // "-99999999999999999999" gives 0, and a huge positive one gives 1000.
    if (ec == std::errc::result_out_of_range) return value.front() == '-' ? 0 : 1000;
    if (ec != std::errc()) return kDefaultBackupsKept;
    return static_cast<int>(std::clamp(number, 0L, 1000L));
}

BackupPolicy readBackupPolicy(SettingsStore& store) {
    BackupPolicy policy;
    policy.root = defaultBackupsRoot();
    policy.kept = readBackupsKeptSetting(store.FetchSetting(kSettingsApplication, kSettingsSection, keys::BackupsKept.key));
    return policy;
}

}  // namespace quiddex
