#include "platform/FileIdentity.h"

#include <sys/stat.h>

#include <system_error>

namespace quiddex {
namespace {

namespace fs = std::filesystem;

// The absolute path a write to `name` lands on, for a name that need not exist: symbolic links
// followed, even one to a file not made yet (a write through it creates that file), the part
// that exists resolved through its links, the rest cleaned of "." and "..".
fs::path normalised(fs::path name) {
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(name, ec); ++hops) {
        fs::path target = fs::read_symlink(name, ec);
        if (ec) break;
        name = target.is_absolute() ? target : name.parent_path() / target;
    }
    fs::path absolute = fs::absolute(name, ec);
    if (ec) absolute = name;
    fs::path resolved = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : resolved;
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
