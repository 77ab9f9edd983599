#include "cardstore/AtomicFile.h"

#include "cardstore/CardFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quiddex {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path, int error) {
    throw CardFileError(what + " " + path.string() + ": " + std::strerror(error));
}

// A symbolic link is followed, so that the file it names is replaced and the link stays.
std::filesystem::path resolveTarget(const std::filesystem::path& target) {
    std::error_code ec;
    if (std::filesystem::is_symlink(target, ec)) {
        auto resolved = std::filesystem::canonical(target, ec);
        if (!ec) return resolved;
    }
    return target;
}

void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // the rename has happened; durability of the folder is best effort
    ::fsync(fd);
    ::close(fd);
}

mode_t modeForNewFile() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

AtomicFile::AtomicFile(const std::filesystem::path& target, std::optional<unsigned> mode)
    : target_(resolveTarget(target)), mode_(mode) {
    std::filesystem::path folder = target_.parent_path();
    std::string pattern =
        (folder / ("." + target_.filename().string() + ".tmp-XXXXXX")).string();
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) fail("Cannot create a temporary file beside", target_, errno);
    tempPath_ = pattern;
    buffer_.reserve(kBufferSize);
}

AtomicFile::~AtomicFile() {
    if (!committed_) discard();
}

void AtomicFile::write(std::string_view bytes) { write(bytes.data(), bytes.size()); }

void AtomicFile::write(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    if (buffer_.size() + size > kBufferSize) flushBuffer();
    if (size >= kBufferSize) {
        buffer_.assign(p, size);
        flushBuffer();
        return;
    }
    buffer_.append(p, size);
}

void AtomicFile::flushBuffer() {
    const char* p = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            buffer_.clear();
            fail("Cannot write", target_, error);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    buffer_.clear();
}

void AtomicFile::commit() {
    flushBuffer();
    struct stat st {};
    mode_t mode = mode_                                     ? static_cast<mode_t>(*mode_)
                  : ::stat(target_.c_str(), &st) == 0 ? (st.st_mode & 07777)
                                                      : modeForNewFile();
    if (::fchmod(fd_, mode) != 0) fail("Cannot set the permissions of", target_, errno);
    if (::fsync(fd_) != 0) fail("Cannot write", target_, errno);
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail("Cannot write", target_, errno);
    if (::rename(tempPath_.c_str(), target_.c_str()) != 0) fail("Cannot replace", target_, errno);
    committed_ = true;
    syncFolder(target_.parent_path());
}

void AtomicFile::discard() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
}

void copyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) fail("Cannot read", from, errno);
    try {
        AtomicFile out(to);
        std::string chunk(kBufferSize, '\0');
        for (;;) {
            ssize_t n = ::read(in, chunk.data(), chunk.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                fail("Cannot read", from, errno);
            }
            if (n == 0) break;
            out.write(chunk.data(), static_cast<std::size_t>(n));
        }
        out.commit();
    } catch (...) {
        ::close(in);
        throw;
    }
    ::close(in);
}

}  // namespace quiddex
