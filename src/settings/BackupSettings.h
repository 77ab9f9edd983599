#pragma once
// The backups a rewrite of a card file keeps, read the one way for the program and quiddex-cli.

#include "cardstore/CardFileBackups.h"
#include "settings/SettingsStore.h"

#include <string_view>

namespace quiddex {

// A stored number of versions: empty or unreadable gives the default, a negative number 0, and
// no more than 1,000 are kept.
int readBackupsKeptSetting(std::string_view value);

// The user's backups folder and the number the settings keep; no failure reported.
BackupPolicy readBackupPolicy(SettingsStore& store);

}  // namespace quiddex
