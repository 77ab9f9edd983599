#pragma once
// Every POSIX file access of the program goes through this unit: one error type that keeps
// the system's error number and the path, one retry loop for reads and writes, and a seam
// through which tests make any call fail the way a full disk or a read-only one would.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>

namespace quiddex {

namespace fs = std::filesystem;

// A file could not be read, written or made sense of. what() is a sentence for the user;
// error() is the system's error number (0 when the failure is not the system's).
class FileError : public std::runtime_error {
public:
    explicit FileError(const std::string& message, fs::path path = {}, int error = 0)
        : std::runtime_error(message), path_(std::move(path)), error_(error) {}
    const fs::path& path() const noexcept { return path_; }
    int error() const noexcept { return error_; }

private:
    fs::path path_;
    int error_;
};

// "<what> <path>: <reason>", thrown as a FileError.
[[noreturn]] void throwFileError(std::string_view what, const fs::path& path, int error);

// The calls a test can make fail. The hook is called just before the call, so it can also do
// something there (another writer renaming a file over the one just opened, before its lock).
enum class FileCall { Open, Read, Write, Sync, Rename, Unlink, Truncate, Lock, Link };

// Test seam: given a call and the path it works on, returns the error number it should fail
// with, or 0 to let it run. An empty hook (the default) lets everything run.
using FaultHook = std::function<int(FileCall call, const fs::path& path)>;
void setFaultHook(FaultHook hook);

// Whether sync() and syncData() reach the disk and syncFolder() syncs the folder (the default).
// Only a throwaway run that rewrites scratch files thousands of times a second, such as a fuzz
// target, turns them off; a failure the fault hook injects still fails the call.
void setDurableSyncs(bool durable);

// An open file descriptor, closed when it goes. Every failure throws FileError.
class File {
public:
    File() = default;
    // open(2) with O_CLOEXEC added.
    static File open(const fs::path& path, int flags, mode_t mode = 0666);
    // The same, but a failure is returned as an error number instead of thrown.
    static File tryOpen(const fs::path& path, int flags, int& error, mode_t mode = 0666);
    // A new file of a unique name made from `pattern`, whose name ends in "XXXXXX" (mkostemp);
    // path() is the name it got.
    static File createUnique(const fs::path& pattern);
    // Takes charge of a descriptor opened otherwise (a pipe's end); `name` names it in messages.
    static File adopt(int fd, fs::path name) { return File(fd, std::move(name)); }

    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const fs::path& path() const { return path_; }

    // Reads up to size bytes at offset; returns how many were there (fewer only at the end).
    std::size_t readAt(void* data, std::size_t size, std::uint64_t offset) const;
    // Reads the next bytes; returns how many (0 at the end).
    std::size_t read(void* data, std::size_t size);
    void writeAt(const void* data, std::size_t size, std::uint64_t offset);
    // Writes all of it at the current position.
    void write(const void* data, std::size_t size);
    void sync();      // fsync
    void syncData();  // fdatasync
    void truncate(std::uint64_t length);
    void setMode(mode_t mode);
    struct stat status() const;
    // An exclusive advisory lock (flock), released when the file is closed. tryLock returns
    // false when another open file holds it; lock waits for it.
    bool tryLock();
    void lock();
    // Closes now and reports a failure, since a failed close can mean lost data.
    void close();

private:
    File(int fd, fs::path path) : fd_(fd), path_(std::move(path)) {}
    int fd_ = -1;
    fs::path path_;
};

// stat(2), following symbolic links; nothing when the path names nothing.
std::optional<struct stat> fileStatus(const fs::path& path);
// The whole file, or nothing when it does not exist. `opened`, when given, receives the status
// of the file opened, taken before it is read (a change made while it is read comes after it).
std::optional<std::string> readWholeFile(const fs::path& path, struct stat* opened = nullptr);
// True when the user may write the existing file (checked with the effective ids, so the
// superuser may write a read-only file, as the system lets it). When false, errno says why
// (EROFS for a read-only disk).
bool mayWrite(const fs::path& path);

// Creates the folder and its missing parents with the given mode.
void makeFolders(const fs::path& folder, mode_t mode);

void renameFile(const fs::path& from, const fs::path& to);
// Gives an existing file a second name, which must not exist yet (link(2)). False, with errno,
// when the file system takes no second names (EPERM, EXDEV, EMLINK, ENOTSUP); throws FileError
// on any other failure.
bool linkFile(const fs::path& existing, const fs::path& name);
void removeFile(const fs::path& path);
// Moves a file to a name that must not exist yet: a rename, or a copy and removal when the
// name is on another file system. The file is made durable before its new name appears. An
// existing file of that name is never replaced (FileError with EEXIST). A copy goes to a
// temporary file beside the target (named as temporaryNamePrefix says) and takes the name
// only once whole, so a copy that fails or is killed leaves the target absent and the
// source as it was. Once the target is in place the move counts as done: a source that
// cannot be removed then is left for its owner to remove.
void moveFileNoReplace(const fs::path& from, const fs::path& to);
// The start of the names of temporary files written for `target` in its folder: ".qdx-", a
// 64-bit hash of the target's file name in hex, "-". The length does not grow with the
// target's name, and the next writer of the target knows them by it.
std::string temporaryNamePrefix(const fs::path& target);
// Makes a rename or a new file in the folder durable; best effort, as the change itself has
// already happened.
void syncFolder(const fs::path& folder);

// Removes the given temporary files when the process is ended by SIGINT, SIGTERM or SIGHUP,
// then ends it by the same signal. AtomicFile records its temporary file here while it lives.
class TempFileRegistry {
public:
    static void add(const fs::path& path);
    static void remove(const fs::path& path);
    // Async-signal-safe: unlinks every recorded file.
    static void unlinkAll() noexcept;
    static void removeOnTerminationSignals();

    // Holds the termination signals back while alive, so that a file is never created or
    // renamed without the registry knowing it.
    class SignalsHeld {
    public:
        SignalsHeld();
        ~SignalsHeld();
        SignalsHeld(const SignalsHeld&) = delete;
        SignalsHeld& operator=(const SignalsHeld&) = delete;

    private:
        sigset_t saved_;
    };
};

}  // namespace quiddex
