/*
 * Finds a helper program in the running program's own folder, or else in ../libexec/quiddex beside
 * that folder, and starts it with the given arguments and the current environment. It then waits
 * for the helper to finish and returns its exit status, or 128 plus the signal's number when a
 * signal ended it.
 */
#include "cli/ProgramBeside.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quiddex {
namespace {

namespace fs = std::filesystem;

fs::path findProgram(std::string_view name) {
    std::error_code ec;
    // The running program's path comes from /proc. When it cannot be read, no folder is tried and
    // the call throws.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path folder = self.parent_path();
        for (const fs::path& candidate : {folder / name, folder.parent_path() / "libexec" / "quiddex" / name})
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    throw std::runtime_error(std::string(name) + ", which this command runs, is not installed beside quiddex-cli");
}

}  // namespace

int runProgramBeside(std::string_view name, const std::vector<std::string>& args) {
    const fs::path program = findProgram(name);
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    // argv[0] is the full path that was found, so posix_spawn runs exactly that file and never
    // searches the PATH.
    if (const int error = posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ); error != 0)
        throw std::runtime_error("cannot start " + program.string() + ": " + std::strerror(error));
    int status = 0;
    // A wait that a signal interrupts is retried. For example, a child ended by signal 9 makes the
    // call return 137.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error(std::string("cannot wait for ") + argv[0] + ": " + std::strerror(errno));
    }
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

}  // namespace quiddex
