#pragma once
// Whether two names lead to the same file. Names are not compared as text: "../x", "./x",
// "a//x" and a symbolic link can all name one file, and on Linux two names that differ only
// in letter case name two files.

#include <filesystem>

namespace quiddex {

// True when both names lead to one existing file (same device and inode), or, when neither
// exists, when their absolute paths are the same once "." , ".." and doubled separators are
// resolved and the existing folders on the way are followed through their links. An empty
// name is no file.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace quiddex
