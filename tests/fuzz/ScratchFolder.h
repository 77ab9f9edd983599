#pragma once
// A folder of its own for a fuzz target's files, made on first use and removed with everything
// in it when the process ends, so that millions of runs leave nothing behind. Syncs are turned
// off with it: the files are thrown away, and waiting for the disk would make each run
// hundreds of times slower.

#include "platform/FileAccess.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace quiddex::fuzz {

class ScratchFolder {
public:
    static const std::filesystem::path& path() {
        static const ScratchFolder folder;
        return folder.path_;
    }

private:
    ScratchFolder() {
        setDurableSyncs(false);
        // Memory-backed where the session has such a folder, so the runs do not wear the disk
        // either; never among the system's devices.
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        for (const std::filesystem::path& base : {std::filesystem::path(runtime ? runtime : ""),
                                                  std::filesystem::temp_directory_path()}) {
            if (base.empty()) continue;
            std::string pattern = (base / "quiddex-fuzz-XXXXXX").string();
            if (::mkdtemp(pattern.data())) {
                path_ = pattern;
                return;
            }
        }
        std::abort();
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    std::filesystem::path path_;
};

}  // namespace quiddex::fuzz
