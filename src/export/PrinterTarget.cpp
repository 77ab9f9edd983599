#include "export/PrinterTarget.h"

#include "cardstore/AtomicFile.h"
#include "platform/FileAccess.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quiddex {
namespace {

// True when path lies inside folder (not the folder itself), by their names alone: a device
// that is missing cannot be looked at.
bool liesInside(const fs::path& path, const fs::path& folder) {
    fs::path base = fs::absolute(folder).lexically_normal();
    if (!base.has_filename()) base = base.parent_path();  // "/dev/" is "/dev"
    fs::path inside = fs::absolute(path).lexically_normal().lexically_relative(base);
    return !inside.empty() && inside != "." && *inside.begin() != "..";
}

// A device or a file. A regular file is replaced whole once the print is complete, so a failed
// print never leaves half a file; a device is written as a stream.
class PathTarget : public PrinterTarget {
public:
    PathTarget(const fs::path& path, const fs::path& devices) : out_(refuseMissingDevice(path, devices)) {}
    void write(std::string_view bytes) override { out_.write(bytes); }
    void close() override { out_.commit(); }

private:
    // A device that is not there (no printer attached) must not become a plain file among the
    // devices.
    static const fs::path& refuseMissingDevice(const fs::path& path, const fs::path& devices) {
        if (liesInside(path, devices) && !fileStatus(path)) {
            throwFileError("Cannot open the printer", path, ENOENT);
        }
        return path;
    }
    AtomicFile out_;
};

// While alive, a write into a pipe whose reader has gone fails with EPIPE instead of ending the
// process by SIGPIPE; a SIGPIPE raised meanwhile is taken before the signal is let through.
class BrokenPipeHeld {
public:
    BrokenPipeHeld() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, &saved_);
        wasPending_ = isPending();
    }
    ~BrokenPipeHeld() {
        if (!wasPending_ && isPending()) {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            timespec now{0, 0};
            while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    }
    BrokenPipeHeld(const BrokenPipeHeld&) = delete;
    BrokenPipeHeld& operator=(const BrokenPipeHeld&) = delete;

private:
    static bool isPending() {
        sigset_t pending;
        sigpending(&pending);
        return sigismember(&pending, SIGPIPE) == 1;
    }
    sigset_t saved_;
    bool wasPending_ = false;
};

// A command fed through a pipe on its standard input; its output and errors go where ours go.
class CommandTarget : public PrinterTarget {
public:
    explicit CommandTarget(std::string_view command) : command_(command) {
        std::vector<std::string> words = splitCommandWords(command);
        if (words.empty()) throw FileError("No printer command given after \"|\"", command_);
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) throwFileError("Cannot make a pipe for", command_, errno);
        File readEnd = File::adopt(ends[0], command_);
        input_ = File::adopt(ends[1], command_);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, readEnd.fd(), STDIN_FILENO);
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        int error = posix_spawnp(&child_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) throwFileError("Cannot start the printer command", command_, error);
        running_ = true;
    }
    ~CommandTarget() override {
        input_ = File();
        if (running_) waitForChild();
    }

    void write(std::string_view bytes) override {
        BrokenPipeHeld held;
        try {
            input_.write(bytes.data(), bytes.size());
        } catch (const FileError& e) {
            if (e.error() != EPIPE) throw;
            // The command has stopped reading: how it ended says why.
            input_ = File();
            throwUnlessSucceeded(waitForChild());
            throw FileError("The printer command " + command_.string() +
                                " stopped reading before the end of the print",
                            command_, EPIPE);
        }
    }

    void close() override {
        {
            BrokenPipeHeld held;
            input_.close();
        }
        throwUnlessSucceeded(waitForChild());
    }

private:
    void throwUnlessSucceeded(int status) const {
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
        if (WIFEXITED(status)) {
            throw FileError("The printer command " + command_.string() + " exited with status " +
                                std::to_string(WEXITSTATUS(status)),
                            command_);
        }
        throw FileError("The printer command " + command_.string() + " was ended by signal " +
                            std::to_string(WTERMSIG(status)),
                        command_);
    }

    int waitForChild() {
        int status = 0;
        while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
        running_ = false;
        return status;
    }

    fs::path command_;
    File input_;
    pid_t child_ = -1;
    bool running_ = false;
};

}  // namespace

std::vector<std::string> splitCommandWords(std::string_view command) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < command.size()) {
        std::size_t start = command.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) break;
        std::size_t end = command.find_first_of(" \t", start);
        if (end == std::string_view::npos) end = command.size();
        words.emplace_back(command.substr(start, end - start));
        at = end;
    }
    return words;
}

std::unique_ptr<PrinterTarget> PrinterTarget::open(std::string_view port, const fs::path& devices) {
    if (port.empty()) port = kDefaultPrinterPort;
    if (port.front() == '|') return std::make_unique<CommandTarget>(port.substr(1));
    return std::make_unique<PathTarget>(fs::path(port), devices);
}

}  // namespace quiddex
