#pragma once
// An exclusive advisory lock that a writer holds on a file from its first read to its last
// write, so that two writers (two copies of the program, the program and a script) never
// read the same old file and each replace it with their own change.

#include "platform/FileAccess.h"

#include <chrono>

namespace quiddex {

class FileLock {
public:
    // Long enough for another writer to finish a full rewrite of the largest card file on a
    // slow disk, short enough that a writer stuck elsewhere is reported while the user waits.
    static constexpr std::chrono::milliseconds kPatience{5000};

    // Opens the file for reading and writing (which also checks that the user may write it)
    // and locks it, waiting up to `patience` while another writer holds it; then throws
    // FileError "<path> is being changed by another program; try again". Writers replace the
    // file by renaming a new one over it, so a lock won on a file that has been replaced
    // meanwhile is let go and taken again on the file the path names now.
    explicit FileLock(const fs::path& path, std::chrono::milliseconds patience = kPatience);

    // The locked file, open for reading and writing. Closing the lock releases it.
    File& file() { return file_; }

private:
    File file_;
};

}  // namespace quiddex
