/*
 * Uses XDG_DATA_HOME only when it starts with "/"; otherwise HOME's .local/share, or /tmp's when
 * HOME is unset or empty. Quiddex is always appended.
 */
#include "platform/DataFolder.h"

#include <cstdlib>

namespace quiddex {

std::filesystem::path userDataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::filesystem::path folder;
    if (data && *data == '/') {
        folder = data;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "share";
    }
    return folder / "Quiddex";
}

}  // namespace quiddex
