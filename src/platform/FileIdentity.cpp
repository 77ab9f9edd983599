#include "platform/FileIdentity.h"

#include <sys/stat.h>

#include <system_error>

namespace quiddex {
namespace {

namespace fs = std::filesystem;

// The absolute, normalised form of a name that need not exist: the part that exists is
// resolved through its links, the rest is cleaned of "." and "..".
fs::path normalised(const fs::path& name) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::absolute(name, ec), ec);
    if (ec) resolved = fs::absolute(name, ec).lexically_normal();
    return resolved;
}

}  // namespace

bool sameFile(const fs::path& a, const fs::path& b) {
    if (a.empty() || b.empty()) return false;
    struct stat first {};
    struct stat second {};
    const bool firstExists = ::stat(a.c_str(), &first) == 0;
    const bool secondExists = ::stat(b.c_str(), &second) == 0;
    if (firstExists && secondExists) return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    // One name leads to a file and the other does not: two files, whatever their spelling.
    if (firstExists != secondExists) return false;
    return normalised(a) == normalised(b);
}

}  // namespace quiddex
