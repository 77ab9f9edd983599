/*
 * Opens the file for reading and writing and takes its lock in a retry loop. Each round opens the
 * path anew and tries the lock without waiting. It keeps the file only when the path still names
 * the inode it locked. Otherwise the file is closed at the end of the round, which lets its lock
 * go, and the loop sleeps and tries again until the deadline.
 */
#include "platform/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <thread>

namespace quiddex {
namespace {

bool sameInode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

FileLock::FileLock(const fs::path& path, std::chrono::milliseconds patience) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + patience;
    auto pause = std::chrono::milliseconds(2);
    for (;;) {
        int error = 0;
        File file = File::tryOpen(path, O_RDWR, error);
        if (!file.isOpen()) {
            // Opening for writing is what a refusal or a read-only disk makes fail, so those read
            // as "Cannot write".
            bool refused = error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
            throwFileError(refused ? "Cannot write" : "Cannot open", path, error);
        }
        if (file.tryLock()) {
            // The path may have been given a new file while we waited for the old one's lock.
            auto now = fileStatus(path);
            if (now && sameInode(*now, file.status())) {
                file_ = std::move(file);
                return;
            }
        }
        if (Clock::now() >= deadline)
            throw FileError(path.string() + " is being changed by another program; try again", path,
                            EWOULDBLOCK);
        std::this_thread::sleep_for(pause);
        // Pauses go 2, 4, 8, 16, 32 and then 50 ms each.
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

}  // namespace quiddex
