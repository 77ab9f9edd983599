#pragma once
// A file written beside its target and put in place in one rename. Until commit() succeeds the
// target is untouched; a failure or a destruction without commit removes the temporary file.
// An existing target that is not a regular file (a device, a pipe, a terminal) is written into
// as a stream instead, never replaced.

#include "platform/FileAccess.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace quiddex {

class AtomicFile {
public:
    // Creates the temporary file in the target's folder, under a short name of fixed length
    // (so any name the file system takes for the target works). The result keeps the target's
    // permissions, or gets `mode` when one is given. Throws FileError on failure, and when the
    // target exists but the user may not write it.
    explicit AtomicFile(const std::filesystem::path& target, std::optional<unsigned> mode = std::nullopt);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Buffered; throws FileError on a write error.
    void write(std::string_view bytes);
    void write(const void* data, std::size_t size);
    // Flushes to disk, renames over the target (keeping the target's permissions when it
    // existed) and makes the rename durable. Throws FileError on failure.
    void commit();

    const std::filesystem::path& target() const { return target_; }

    // Removes temporary files that writers of `target` killed outright (SIGKILL, power loss)
    // left behind. Only for a caller that holds the target's FileLock, so that no live
    // writer's file is taken.
    static void removeLeftovers(const std::filesystem::path& target);

private:
    void flushBuffer();
    void discard() noexcept;
    template <typename Step>
    void asTarget(Step&& step);

    std::filesystem::path target_;
    std::optional<unsigned> mode_;
    File out_;
    bool streaming_ = false;  // writing straight into a target that is not a regular file
    std::string buffer_;
    bool committed_ = false;
};

// Copies a file byte for byte through an AtomicFile.
void copyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to);

// Keeps the file as it is now under the name `to`, replacing a file of that name: a second name
// for the same file where the file system allows one (a hard link, made under a temporary name
// and renamed over `to`, so `to` is always whole), which costs no copy; else a copy through
// AtomicFile. Only for a file that is then replaced by a rename (AtomicFile) and never written
// in place meanwhile: the two names share the file until then.
void keepFileAs(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace quiddex
