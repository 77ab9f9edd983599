#include "cardstore/AtomicFile.h"

#include <algorithm>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quiddex {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

// A symbolic link is followed, so that the file it names is replaced and the link stays.
std::filesystem::path resolveTarget(const std::filesystem::path& target) {
    std::error_code ec;
    if (std::filesystem::is_symlink(target, ec)) {
        auto resolved = std::filesystem::canonical(target, ec);
        if (!ec) return resolved;
    }
    return target;
}

mode_t modeForNewFile() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

AtomicFile::AtomicFile(const std::filesystem::path& target, std::optional<unsigned> mode)
    : target_(resolveTarget(target)), mode_(mode) {
    if (auto existing = fileStatus(target_)) {
        if (S_ISDIR(existing->st_mode))
            throw FileError(target_.string() + " is a folder", target_, EISDIR);
        if (!S_ISREG(existing->st_mode)) {
            out_ = File::open(target_, O_WRONLY);
            streaming_ = true;
            return;
        }
        // A read-only disk is told apart from a file the user may not write.
        if (!mayWrite(target_)) throwFileError("Cannot write", target_, errno == EROFS ? EROFS : EACCES);
    }
    TempFileRegistry::SignalsHeld held;
    out_ = File::createUnique(target_.parent_path() / (temporaryNamePrefix(target_) + "XXXXXX"));
    TempFileRegistry::add(out_.path());
    // The buffer grows with what is written, up to kBufferSize: a small file never costs a
    // megabyte of memory.
}

AtomicFile::~AtomicFile() {
    if (!committed_) discard();
}

void AtomicFile::write(std::string_view bytes) { write(bytes.data(), bytes.size()); }

void AtomicFile::write(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    if (buffer_.size() + size > kBufferSize) flushBuffer();
    if (size >= kBufferSize) {
        asTarget([&] { out_.write(p, size); });
        return;
    }
    buffer_.append(p, size);
}

// A failure while the temporary file is written is reported under the target's name, the
// file the user asked for.
template <typename Step>
void AtomicFile::asTarget(Step&& step) {
    try {
        step();
    } catch (const FileError& e) {
        if (e.path() == target_ || e.error() == 0) throw;
        throwFileError("Cannot write", target_, e.error());
    }
}

void AtomicFile::flushBuffer() {
    std::string pending;
    pending.swap(buffer_);
    asTarget([&] { out_.write(pending.data(), pending.size()); });
    buffer_.swap(pending);
    buffer_.clear();
}

void AtomicFile::commit() {
    flushBuffer();
    if (streaming_) {
        asTarget([&] { out_.close(); });
        committed_ = true;
        return;
    }
    auto existing = fileStatus(target_);
    mode_t mode = mode_      ? static_cast<mode_t>(*mode_)
                  : existing ? (existing->st_mode & 07777)
                             : modeForNewFile();
    out_.setMode(mode);
    std::filesystem::path temp = out_.path();
    asTarget([&] {
        out_.sync();
        out_.close();
    });
    {
        TempFileRegistry::SignalsHeld held;
        renameFile(temp, target_);
        committed_ = true;
        TempFileRegistry::remove(temp);
    }
    syncFolder(target_.parent_path());
}

void AtomicFile::discard() noexcept {
    if (streaming_) return;
    std::filesystem::path temp = out_.path();
    out_ = File();
    if (temp.empty()) return;
    TempFileRegistry::SignalsHeld held;
    try {
        removeFile(temp);
    } catch (const FileError&) {
        // Left for the next writer of the target, which removes leftovers.
    }
    TempFileRegistry::remove(temp);
}

void AtomicFile::removeLeftovers(const std::filesystem::path& target) {
    std::filesystem::path resolved = resolveTarget(target);
    std::string prefix = temporaryNamePrefix(resolved);
    std::filesystem::path folder = resolved.parent_path();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
        const std::string name = entry.path().filename().native();
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
            try {
                removeFile(entry.path());
            } catch (const FileError&) {
                // A leftover that cannot be removed now is tried again by the next writer.
            }
        }
    }
}

void copyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to) {
    File in = File::open(from, O_RDONLY);
    AtomicFile out(to);
    // No larger than the file: a small file is copied without touching a megabyte of memory.
    const auto length = static_cast<std::size_t>(std::max<off_t>(in.status().st_size, 0));
    std::string chunk(std::clamp<std::size_t>(length, 4096, kBufferSize), '\0');
    for (std::size_t n; (n = in.read(chunk.data(), chunk.size())) > 0;) out.write(chunk.data(), n);
    out.commit();
}

void keepFileAs(const std::filesystem::path& from, const std::filesystem::path& to) {
    // A fresh temporary name beside `to`, of the form its next writer clears when left behind.
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string name = temporaryNamePrefix(to);
        for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
        const std::filesystem::path temp = to.parent_path() / name;
        errno = 0;
        bool linked = false;
        try {
            linked = linkFile(from, temp);
        } catch (const FileError& e) {
            if (e.error() == EEXIST) continue;
            throw;
        }
        if (!linked) break;  // no second names here: a copy instead
        TempFileRegistry::add(temp);
        try {
            renameFile(temp, to);
        } catch (...) {
            TempFileRegistry::remove(temp);
            try {
                removeFile(temp);
            } catch (const FileError&) {
                // Left for the next writer of `to`, which clears such names.
            }
            throw;
        }
        TempFileRegistry::remove(temp);
        syncFolder(to.parent_path());
        return;
    }
    copyFileAtomically(from, to);
}

}  // namespace quiddex
