#pragma once
// Earlier versions of card files, kept as each rewrite replaces them: every rewrite of a card
// file (a card inserted or removed, an import, a conversion, a restore) keeps the version it
// replaces in the user's backups folder, newest last, and the oldest go beyond the number kept.
// The version is kept as a second name for the replaced file (a hard link, no copy) where the
// backups folder and the card file share a file system, else as a copy.
//
// Writes in place (a card's text written back, a card added at the end) change no file's
// version of its own and keep none.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quiddex {

namespace fs = std::filesystem;

struct BackupPolicy {
    fs::path root;  // the folder holding one folder of backups per card file
    int kept = 0;   // versions kept per card file; 0 keeps none
    // Told when a backup could not be kept (the change itself goes ahead).
    std::function<void(const std::string& reason)> reportFailure;
};

// How many versions the program keeps when the setting says nothing.
inline constexpr int kDefaultBackupsKept = 10;

// The policy of this process, set once at start by the program and by quiddex-cli. Until then
// no backups are kept.
void setBackupPolicy(BackupPolicy policy);
BackupPolicy backupPolicy();

// The user's backups folder: $XDG_DATA_HOME/Quiddex/backups (~/.local/share/Quiddex/backups).
fs::path defaultBackupsRoot();

// The folder of a card file's backups under `root`: the card file's name, "-" and a short hash
// of its folder, so files of the same name in different folders keep apart.
fs::path backupFolderOf(const fs::path& cardFile, const fs::path& root);

struct Backup {
    fs::path path;
    std::chrono::system_clock::time_point replaced;  // when the version stopped being the file
    std::uintmax_t size = 0;
};

// The backups of a card file under the policy's root, oldest first.
std::vector<Backup> listBackups(const fs::path& cardFile);

// Keeps the card file as it is now as its newest backup, then removes the oldest beyond the
// policy's number. Only for a file about to be replaced by a rename under its lock. Returns the
// backup made; nothing when backups are off or the file is not there. A backup that cannot be
// made does not stop the change: the policy's reportFailure hears why.
std::optional<fs::path> keepBackup(const fs::path& cardFile);

// Removes a backup just made for a rewrite that failed: the file it names is still the card
// file, which would change under it.
void dropBackup(const fs::path& backup) noexcept;

}  // namespace quiddex
