/*
 * Wraps system calls on files in guarded, so a test hook can make any of them fail with a chosen
 * errno and calls cut short by a signal are retried; failures become FileError, naming the action,
 * the path and the system's text. File owns one descriptor, which a move hands over, and loops
 * until a whole range is read or written. moveFileNoReplace renames without replacing, or copies
 * into a uniquely named temporary file that TempFileRegistry removes if SIGINT, SIGTERM or SIGHUP
 * arrives. With setDurableSyncs(false), every sync does nothing.
 */
#include "platform/FileAccess.h"

#include "platform/Fnv1a.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace quiddex {
namespace {

// A function-local static, so the hook exists on first use whatever the order in which statics
// start up.
FaultHook& faultHook() {
    static FaultHook hook;
    return hook;
}

// Whether syncs reach the disk; see setDurableSyncs.
std::atomic<bool> durableSyncs{true};

// The error number a test wants this call to fail with, or 0.
int injectedFault(FileCall call, const fs::path& path) {
    const FaultHook& hook = faultHook();
    return hook ? hook(call, path) : 0;
}

// Runs a system call unless a test makes it fail; retries it when a signal interrupted it.
// Returns its result, with errno set when it is negative.
template <typename Call>
auto guarded(FileCall call, const fs::path& path, Call&& run) -> decltype(run()) {
    // An injected fault skips the real call: errno is set and -1 returned, just as a failing
    // system call would.
    if (int error = injectedFault(call, path)) {
        errno = error;
        return -1;
    }
    for (;;) {
        auto result = run();
        // A negative result with EINTR loops; any other result, or any other errno, goes back to
        // the caller.
        if (result >= 0 || errno != EINTR) return result;
    }
}

}  // namespace

void throwFileError(std::string_view what, const fs::path& path, int error) {
    throw FileError(std::string(what) + " " + path.string() + ": " + std::strerror(error), path, error);
}

void setFaultHook(FaultHook hook) { faultHook() = std::move(hook); }

void setDurableSyncs(bool durable) { durableSyncs = durable; }

File File::tryOpen(const fs::path& path, int flags, int& error, mode_t mode) {
    // O_CLOEXEC is always added, so programs started with exec do not inherit the descriptor. On
    // failure, error keeps errno and an empty File comes back, for callers that treat some errors
    // as normal.
    int fd = guarded(FileCall::Open, path, [&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); });
    error = fd < 0 ? errno : 0;
    return fd < 0 ? File() : File(fd, path);
}

File File::open(const fs::path& path, int flags, mode_t mode) {
    int error = 0;
    File file = tryOpen(path, flags, error, mode);
    // The message verb follows O_CREAT: "Cannot create" when creating was allowed, otherwise
    // "Cannot open".
    if (!file.isOpen()) throwFileError((flags & O_CREAT) ? "Cannot create" : "Cannot open", path, error);
    return file;
}

File File::createUnique(const fs::path& pattern) {
    std::string name = pattern.native();
    // mkostemp fills in the trailing XXXXXX of name in place, so name becomes the created file's
    // path, which the returned File keeps.
    int fd = guarded(FileCall::Open, pattern, [&] { return ::mkostemp(name.data(), O_CLOEXEC); });
    if (fd < 0) throwFileError("Cannot create a temporary file in", pattern.parent_path(), errno);
    return File(fd, fs::path(name));
}

File::~File() {
    if (fd_ >= 0) ::close(fd_);
}

// The moved-from File gets fd_ -1, so its destructor closes nothing.
File::File(File&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // The descriptor already held is closed before the other's is taken; the self check keeps
        // a self-move from closing its own descriptor.
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

std::size_t File::readAt(void* data, std::size_t size, std::uint64_t offset) const {
    char* p = static_cast<char*>(data);
    std::size_t got = 0;
    // pread may return fewer bytes than asked, so the loop asks again at the advanced offset. A
    // result of 0 is the end of the file, so the count falls short of size only when the file ends
    // inside the range: 10 bytes asked at offset 95 of a 100-byte file give 5.
    while (got < size) {
        ssize_t n = guarded(FileCall::Read, path_, [&] {
            return ::pread(fd_, p + got, size - got, static_cast<off_t>(offset + got));
        });
        if (n < 0) throwFileError("Cannot read", path_, errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

std::size_t File::read(void* data, std::size_t size) {
    // A single read call: it may return less than size, and 0 at the end of the file, so callers
    // loop.
    ssize_t n = guarded(FileCall::Read, path_, [&] { return ::read(fd_, data, size); });
    if (n < 0) throwFileError("Cannot read", path_, errno);
    return static_cast<std::size_t>(n);
}

void File::writeAt(const void* data, std::size_t size, std::uint64_t offset) {
    const char* p = static_cast<const char*>(data);
    std::size_t done = 0;
    // Loops until every byte is written, since pwrite may write only part of them.
    while (done < size) {
        ssize_t n = guarded(FileCall::Write, path_, [&] {
            return ::pwrite(fd_, p + done, size - done, static_cast<off_t>(offset + done));
        });
        if (n < 0) throwFileError("Cannot write", path_, errno);
        done += static_cast<std::size_t>(n);
    }
}

void File::write(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = guarded(FileCall::Write, path_, [&] { return ::write(fd_, p + done, size - done); });
        if (n < 0) throwFileError("Cannot write", path_, errno);
        done += static_cast<std::size_t>(n);
    }
}

void File::sync() {
    // With durable syncs off the lambda returns 0 without calling fsync, so the call still passes
    // through the fault hook.
    if (guarded(FileCall::Sync, path_, [&] { return durableSyncs ? ::fsync(fd_) : 0; }) != 0)
        throwFileError("Cannot write", path_, errno);
}

void File::syncData() {
    // fdatasync leaves out metadata that reading the data back does not need, such as times.
    if (guarded(FileCall::Sync, path_, [&] { return durableSyncs ? ::fdatasync(fd_) : 0; }) != 0)
        throwFileError("Cannot write", path_, errno);
}

void File::truncate(std::uint64_t length) {
    if (guarded(FileCall::Truncate, path_, [&] { return ::ftruncate(fd_, static_cast<off_t>(length)); }) != 0)
        throwFileError("Cannot write", path_, errno);
}

void File::setMode(mode_t mode) {
    if (::fchmod(fd_, mode) != 0) throwFileError("Cannot set the permissions of", path_, errno);
}

struct stat File::status() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throwFileError("Cannot open", path_, errno);
    return st;
}

bool File::tryLock() {
    // LOCK_NB makes a lock held through another descriptor fail at once with EWOULDBLOCK, which
    // becomes false; other errors throw.
    if (guarded(FileCall::Lock, path_, [&] { return ::flock(fd_, LOCK_EX | LOCK_NB); }) == 0) return true;
    if (errno == EWOULDBLOCK) return false;
    throwFileError("Cannot lock", path_, errno);
}

void File::lock() {
    // Waits until the exclusive lock is free; the EINTR retry keeps waiting after a signal.
    if (guarded(FileCall::Lock, path_, [&] { return ::flock(fd_, LOCK_EX); }) != 0)
        throwFileError("Cannot lock", path_, errno);
}

void File::close() {
    // fd_ is cleared first, so the destructor never closes the descriptor a second time, even when
    // close throws.
    int fd = fd_;
    fd_ = -1;
    // Not retried on EINTR: on Linux the descriptor is gone whatever close returns.
    if (::close(fd) != 0) throwFileError("Cannot write", path_, errno);
}

std::optional<struct stat> fileStatus(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st;
    // A missing file, or a path that runs through something that is not a folder, gives nothing;
    // any other failure, such as EACCES, throws.
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    throwFileError("Cannot open", path, errno);
}

std::optional<std::string> readWholeFile(const fs::path& path, struct stat* opened) {
    int error = 0;
    File file = File::tryOpen(path, O_RDONLY, error);
    if (!file.isOpen()) {
        if (error == ENOENT || error == ENOTDIR) return std::nullopt;
        throwFileError("Cannot read", path, error);
    }
    const struct stat status = file.status();
    if (opened) *opened = status;
    std::string bytes;
    // Reserves the size seen at opening but reads on until read returns 0, so a file that has
    // grown since is still read whole.
    bytes.reserve(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)));
    char buffer[1 << 16];
    for (std::size_t n; (n = file.read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    return bytes;
}

bool mayWrite(const fs::path& path) {
    // Only an injected EACCES counts here. AT_EACCESS checks with the effective user and group
    // ids, not the real ones.
    if (injectedFault(FileCall::Open, path) == EACCES) {
        errno = EACCES;
        return false;
    }
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

void makeFolders(const fs::path& folder, mode_t mode) {
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        // Makes each prefix in turn: for /a/b/c that is "/", "/a", "/a/b", then "/a/b/c". A failed
        // mkdir on a folder that already exists is passed over; anything else already there is
        // reported as ENOTDIR rather than EEXIST.
        if (::mkdir(partial.c_str(), mode) == 0) continue;
        const int error = errno;
        auto existing = fileStatus(partial);
        if (existing && S_ISDIR(existing->st_mode)) continue;
        throwFileError("Cannot create the folder", partial, error == EEXIST ? ENOTDIR : error);
    }
}

void renameFile(const fs::path& from, const fs::path& to) {
    if (guarded(FileCall::Rename, to, [&] { return ::rename(from.c_str(), to.c_str()); }) != 0)
        throwFileError("Cannot replace", to, errno);
}

bool linkFile(const fs::path& existing, const fs::path& name) {
    // Errors that mean this file system or setup cannot link give false; any other error throws.
    if (guarded(FileCall::Link, name, [&] { return ::link(existing.c_str(), name.c_str()); }) == 0) return true;
    if (errno == EPERM || errno == EXDEV || errno == EMLINK || errno == ENOTSUP || errno == EOPNOTSUPP) return false;
    throwFileError("Cannot make", name, errno);
}

void removeFile(const fs::path& path) {
    if (guarded(FileCall::Unlink, path, [&] { return ::unlink(path.c_str()); }) != 0)
        throwFileError("Cannot delete", path, errno);
}

namespace {

int renameNoReplace(const fs::path& from, const fs::path& to) {
    // RENAME_NOREPLACE makes the rename fail with EEXIST rather than replace an existing target.
    return guarded(FileCall::Rename, to, [&] {
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    });
}

// Gives a whole temporary file the target's name unless that name exists. A file system that
// cannot rename without replacing gets a hard link, which never replaces either.
void nameWithoutReplacing(const fs::path& temp, const fs::path& to) {
    if (renameNoReplace(temp, to) == 0) return;
    // EINVAL is taken as the file system lacking no-replace renames; any other error, EEXIST
    // included, throws. link also refuses an existing name, and the temporary name is removed once
    // the link exists.
    if (errno != EINVAL) throwFileError("Cannot move to", to, errno);
    if (guarded(FileCall::Rename, to, [&] { return ::link(temp.c_str(), to.c_str()); }) != 0)
        throwFileError("Cannot move to", to, errno);
    removeFile(temp);
}

// The copy half of a move to another file system.
void copyWithoutReplacing(const fs::path& from, const fs::path& to) {
    File in = File::open(from, O_RDONLY);
    File out;
    {
        TempFileRegistry::SignalsHeld held;
        // Signals are held from creation until registration, so a termination signal cannot come
        // while the file exists unregistered. The file goes in the target's folder, named with the
        // prefix taken from the target's name.
        out = File::createUnique(to.parent_path() / (temporaryNamePrefix(to) + "XXXXXX"));
        TempFileRegistry::add(out.path());
    }
    const fs::path temp = out.path();
    try {
        std::string block(256 * 1024, '\0');
        for (std::size_t n; (n = in.read(block.data(), block.size())) > 0;) out.write(block.data(), n);
        // Only permission bits are copied, and the bytes are synced before closing so they are on
        // disk before the target name appears.
        out.setMode(in.status().st_mode & 07777);  // a move keeps the file's permissions
        out.sync();
        out.close();
        TempFileRegistry::SignalsHeld held;
        // Renaming and unregistering happen with signals held, so the handler never runs between
        // the two.
        nameWithoutReplacing(temp, to);
        TempFileRegistry::remove(temp);
    } catch (...) {
        // On any failure the temporary file is unlinked and unregistered, ignoring the unlink's
        // result, before the exception is thrown on.
        TempFileRegistry::SignalsHeld held;
        ::unlink(temp.c_str());
        TempFileRegistry::remove(temp);
        throw;
    }
}

}  // namespace

void moveFileNoReplace(const fs::path& from, const fs::path& to) {
    // A file renamed before its bytes reach the disk can come back empty after a power loss.
    File::open(from, O_RDONLY).sync();
    if (renameNoReplace(from, to) == 0) {
        // Both folders are synced so that the new name and the vanished old one both reach the
        // disk.
        syncFolder(to.parent_path());
        syncFolder(from.parent_path());
        return;
    }
    const int error = errno;
    // A file system that cannot rename without replacing gets the careful copy too.
    if (error != EXDEV && error != EINVAL) throwFileError("Cannot move to", to, error);
    copyWithoutReplacing(from, to);
    syncFolder(to.parent_path());
    try {
        // The source is removed only after the copy has been synced under its new name and its
        // folder synced; failing to remove it is not reported.
        removeFile(from);
    } catch (const FileError&) {
        // The cards are whole under their new name; the source is its owner's to remove.
    }
}

std::string temporaryNamePrefix(const fs::path& target) {
    // The name is kept: a view of filename().native() would see a path already gone.
    const std::string name = target.filename().native();
    // Gives ".qdx-", the 64-bit fnv1a value of the file name as 16 zero-padded hex digits, then
    // "-"; the same target name always gives the same prefix.
    const std::uint64_t hash = fnv1a(name);
    char text[32];
    std::snprintf(text, sizeof text, ".qdx-%016llx-", static_cast<unsigned long long>(hash));
    return text;
}

void syncFolder(const fs::path& folder) {
    // With durable syncs off nothing is opened. A folder that cannot be opened is passed over, and
    // an empty path stands for the current folder.
    if (!durableSyncs) return;
    int error = 0;
    File dir = File::tryOpen(folder.empty() ? fs::path(".") : folder, O_RDONLY | O_DIRECTORY, error);
    if (dir.isOpen()) ::fsync(dir.fd());
}

// ---- Temporary files removed on a termination signal ---------------------------------------

namespace {

// A few fixed slots, so the signal handler reads plain memory and allocates nothing.
struct TempSlot {
    // add writes path before setting used, so a handler that sees used as true finds the whole
    // path.
    std::atomic<bool> used{false};
    char path[PATH_MAX]{};
};
std::array<TempSlot, 8> tempSlots;
std::mutex tempSlotsMutex;

void onTerminationSignal(int sig) {
    // Removes the registered files, restores the default action and raises the signal again, so
    // the process ends as that signal would have ended it.
    TempFileRegistry::unlinkAll();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace

void TempFileRegistry::add(const fs::path& path) {
    const std::string& text = path.native();
    // A path of PATH_MAX bytes or more is not stored, and neither is any path while all eight
    // slots are in use.
    if (text.size() >= PATH_MAX) return;
    std::lock_guard lock(tempSlotsMutex);
    for (TempSlot& slot : tempSlots) {
        if (slot.used.load()) continue;
        // The terminating zero is copied too, so unlink gets a proper C string.
        std::memcpy(slot.path, text.c_str(), text.size() + 1);
        slot.used.store(true);
        return;
    }
}

void TempFileRegistry::remove(const fs::path& path) {
    std::lock_guard lock(tempSlotsMutex);
    for (TempSlot& slot : tempSlots) {
        // Frees the first used slot holding the same path; a path never added changes nothing.
        if (slot.used.load() && path.native() == slot.path) {
            slot.used.store(false);
            return;
        }
    }
}

void TempFileRegistry::unlinkAll() noexcept {
    // Takes no lock and calls only unlink, so it can run inside the signal handler.
    for (TempSlot& slot : tempSlots)
        if (slot.used.load()) ::unlink(slot.path);
}

TempFileRegistry::SignalsHeld::SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, sig);
    // saved_ keeps the previous mask so that the destructor restores it exactly, even when
    // SignalsHeld objects nest. Signals that arrive meanwhile stay pending and are delivered once
    // it is restored.
    pthread_sigmask(SIG_BLOCK, &held, &saved_);
}

TempFileRegistry::SignalsHeld::~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

void TempFileRegistry::removeOnTerminationSignals() {
    struct sigaction action {};
    // sa_flags stays zero, so there is no SA_RESTART: interrupted calls fail with EINTR, which
    // guarded retries.
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

}  // namespace quiddex
