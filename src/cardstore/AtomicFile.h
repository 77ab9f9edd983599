#pragma once
// A file written beside its target and put in place in one rename. Until commit() succeeds the
// target is untouched; a failure or a destruction without commit removes the temporary file.

#include <filesystem>
#include <optional>
#include <string_view>

namespace quiddex {

class AtomicFile {
public:
    // Creates the temporary file in the target's folder. The result keeps the target's
    // permissions, or gets `mode` when one is given. Throws CardFileError on failure.
    explicit AtomicFile(const std::filesystem::path& target, std::optional<unsigned> mode = std::nullopt);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Buffered; throws CardFileError on a write error.
    void write(std::string_view bytes);
    void write(const void* data, std::size_t size);
    // Flushes to disk, renames over the target (keeping the target's permissions when it
    // existed) and makes the rename durable. Throws CardFileError on failure.
    void commit();

    const std::filesystem::path& target() const { return target_; }

private:
    void flushBuffer();
    void discard() noexcept;

    std::filesystem::path target_;
    std::optional<unsigned> mode_;
    std::filesystem::path tempPath_;
    int fd_ = -1;
    std::string buffer_;
    bool committed_ = false;
};

// Copies a file byte for byte through an AtomicFile.
void copyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace quiddex
