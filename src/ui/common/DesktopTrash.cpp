#include "ui/common/DesktopTrash.h"

#include "platform/FileAccess.h"
#include "ui/common/TextBridge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace quiddex {
namespace {

namespace fs = std::filesystem;

bool isFillableFolder(const fs::path& folder) {
    const auto status = fileStatus(folder);
    return status && S_ISDIR(status->st_mode) && mayWrite(folder);
}

// A folder that is there to fill, or that can be made in one that is.
bool isOrCanBeFillableFolder(const fs::path& folder) {
    return fileStatus(folder) ? isFillableFolder(folder) : isFillableFolder(folder.parent_path());
}

// A trash folder, with its "files" and "info" folders, that is there to fill or can be made.
// QFile::moveToTrash is never let near any other: where it cannot make the home trash it fills
// the current folder in its place, and where "info" cannot be filled it tries one name after
// another for the file's entry there without end.
bool isUsableTrash(const fs::path& trash) {
    if (!fileStatus(trash)) return isFillableFolder(trash.parent_path());
    return isFillableFolder(trash) && isOrCanBeFillableFolder(trash / "files") &&
           isOrCanBeFillableFolder(trash / "info");
}

// The trash at the top folder of a file system other than the home's, looked for as
// QFile::moveToTrash does: a shared ".Trash" (sticky, not a link) with a folder for each user,
// else the user's own ".Trash-<uid>".
bool hasUsableTopTrash(const fs::path& top) {
    const std::string uid = std::to_string(::getuid());
    const fs::path shared = top / ".Trash";
    const auto status = fileStatus(shared);
    std::error_code ignored;
    if (status && S_ISDIR(status->st_mode) && (status->st_mode & S_ISVTX) && !fs::is_symlink(shared, ignored) &&
        isUsableTrash(shared / uid))
        return true;
    return isUsableTrash(top / (".Trash-" + uid));
}

}  // namespace

bool DesktopTrash::canTake(const QString& path) const {
    const QFileInfo file(path);
    if (!file.isFile()) return false;
    try {
        // The trash takes a file by renaming it, which happens in its folder.
        const auto folder = fileStatus(toPath(file.absolutePath()));
        if (!folder) return false;

        const QStorageInfo storage(file.absoluteFilePath());
        if (storage != QStorageInfo(QDir::home()) && hasUsableTopTrash(toPath(storage.rootPath()))) return true;
        // Failing those, the home trash, which takes only what it can rename into itself.
        const fs::path home =
            toPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) / "Trash";
        if (!isUsableTrash(home)) return false;
        auto homeStatus = fileStatus(home);
        if (!homeStatus) homeStatus = fileStatus(home.parent_path());
        return homeStatus && homeStatus->st_dev == folder->st_dev;
    } catch (const FileError&) {
        return false;  // a folder on the way that cannot be looked into
    }
}

// Checked again: the trash may have changed since the question.
bool DesktopTrash::moveToTrash(const QString& path) { return canTake(path) && QFile::moveToTrash(path); }

}  // namespace quiddex
