#include "cardstore/CardFileBackups.h"

#include "cardstore/AtomicFile.h"
#include "platform/DataFolder.h"
#include "platform/FileAccess.h"
#include "platform/Fnv1a.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string_view>

namespace quiddex {
namespace {

std::mutex policyGuard;
BackupPolicy currentPolicy;

// The extension every backup ends with; the rest of its name is the time it was replaced.
constexpr std::string_view kExtension = ".quidx";

// "2026-12-14T19-07-55.123Z", in UTC so that names sort by time whatever the clock's zone.
std::string timeName(std::chrono::system_clock::time_point when) {
    const auto since = when.time_since_epoch();
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d-%02d-%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

// The time a backup's name gives; nothing for a name that is no backup's.
std::optional<std::chrono::system_clock::time_point> timeOfName(const std::string& name) {
    std::tm utc{};
    int millis = 0;
    int used = 0;
    if (std::sscanf(name.c_str(), "%4d-%2d-%2dT%2d-%2d-%2d.%3dZ%n", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
                    &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &millis, &used) != 7 ||
        used != 24)
        return std::nullopt;
    if (std::string_view(name).substr(static_cast<std::size_t>(used)) != kExtension) return std::nullopt;
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    const std::time_t seconds = timegm(&utc);
    return std::chrono::system_clock::from_time_t(seconds) + std::chrono::milliseconds(millis);
}

// Removes the oldest versions beyond `kept`, and what a writer killed while keeping one left
// (a temporary name): the card file's lock, held meanwhile, keeps every other writer out.
void prune(const fs::path& folder, int kept) {
    std::vector<fs::path> names;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (timeOfName(name)) names.push_back(it->path());
        else if (name.rfind(".qdx-", 0) == 0) dropBackup(it->path());
    }
    if (names.size() <= static_cast<std::size_t>(kept)) return;
    std::sort(names.begin(), names.end());
    for (std::size_t i = 0; i + static_cast<std::size_t>(kept) < names.size(); ++i) dropBackup(names[i]);
}

}  // namespace

void setBackupPolicy(BackupPolicy policy) {
    const std::lock_guard<std::mutex> lock(policyGuard);
    currentPolicy = std::move(policy);
}

BackupPolicy backupPolicy() {
    const std::lock_guard<std::mutex> lock(policyGuard);
    return currentPolicy;
}

fs::path defaultBackupsRoot() { return userDataFolder() / "backups"; }

fs::path backupFolderOf(const fs::path& cardFile, const fs::path& root) {
    std::error_code ec;
    fs::path whole = fs::weakly_canonical(fs::absolute(cardFile, ec), ec);
    if (whole.empty()) whole = fs::absolute(cardFile).lexically_normal();
    char hash[9];
    std::snprintf(hash, sizeof hash, "%08x", static_cast<unsigned>(fnv1a(whole.parent_path().native()) & 0xffffffffu));
    return root / (whole.filename().string() + "-" + hash);
}

std::vector<Backup> listBackups(const fs::path& cardFile) {
    const BackupPolicy policy = backupPolicy();
    std::vector<Backup> found;
    if (policy.root.empty()) return found;
    std::error_code ec;
    const fs::path folder = backupFolderOf(cardFile, policy.root);
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const auto replaced = timeOfName(it->path().filename().string());
        if (!replaced) continue;
        std::error_code sizeError;
        const std::uintmax_t size = fs::file_size(it->path(), sizeError);
        if (!sizeError) found.push_back({it->path(), *replaced, size});
    }
    std::sort(found.begin(), found.end(), [](const Backup& a, const Backup& b) { return a.path < b.path; });
    return found;
}

std::optional<fs::path> keepBackup(const fs::path& cardFile) {
    const BackupPolicy policy = backupPolicy();
    if (policy.kept <= 0 || policy.root.empty() || !fileStatus(cardFile)) return std::nullopt;
    try {
        // The backups may hold what the user would not show others: only the user may look in.
        makeFolders(policy.root, 0700);
        const fs::path folder = backupFolderOf(cardFile, policy.root);
        makeFolders(folder, 0700);
        // Names sort by time: a second rewrite within the same millisecond takes the next one.
        auto when = std::chrono::system_clock::now();
        fs::path backup = folder / (timeName(when) + std::string(kExtension));
        while (fileStatus(backup)) {
            when += std::chrono::milliseconds(1);
            backup = folder / (timeName(when) + std::string(kExtension));
        }
        keepFileAs(cardFile, backup);
        prune(folder, policy.kept);
        return backup;
    } catch (const std::exception& e) {
        if (policy.reportFailure) policy.reportFailure(std::string("no backup of ") + cardFile.string() + " was kept: " + e.what());
        return std::nullopt;
    }
}

void dropBackup(const fs::path& backup) noexcept {
    try {
        removeFile(backup);
    } catch (const std::exception&) {
        // A version too many is no harm; the next prune takes it.
    }
}

}  // namespace quiddex
