#include "app/TerminationSignals.h"

#include "platform/FileAccess.h"
#include "ui/common/Yield.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace quiddex {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP};
constexpr int kRetryMs = 50;

// What the handler may touch: plain values only.
std::atomic<int> signalWriteEnd{-1};
std::atomic<bool> endRequested{false};
struct sigaction earlierActions[2];

void onTerminationSignal(int sig) {
    if (endRequested.exchange(true)) {
        // Asked twice: the program may be stuck, so it ends now, as the signal ends it by default.
        TempFileRegistry::unlinkAll();
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(sig);
    // Async-signal-safe; the socket never blocks, and one byte is all the notifier needs.
    [[maybe_unused]] ssize_t written = ::write(signalWriteEnd.load(), &number, 1);
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> end, QObject* parent)
    : QObject(parent), end_(std::move(end)) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0)
        throwFileError("Cannot listen for", "termination signals", errno);
    readEnd_ = std::make_unique<File>(File::adopt(ends[0], "termination signals"));
    writeEnd_ = std::make_unique<File>(File::adopt(ends[1], "termination signals"));
    signalWriteEnd = ends[1];
    endRequested = false;

    notifier_ = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::onSignal);
    retry_.setSingleShot(true);
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, &TerminationSignals::endWhenFree);

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i) ::sigaction(kSignals[i], &action, &earlierActions[i]);
}

TerminationSignals::~TerminationSignals() {
    for (int i = 0; i < 2; ++i) ::sigaction(kSignals[i], &earlierActions[i], nullptr);
    signalWriteEnd = -1;
}

void TerminationSignals::onSignal() {
    char drained[16];
    try {
        while (readEnd_->read(drained, sizeof drained) > 0) {
        }
    } catch (const FileError&) {
        // EAGAIN: every byte has been read.
    }
    endWhenFree();
}

void TerminationSignals::endWhenFree() {
    if (ended_) return;
    const bool boxWaiting = QThread::currentThread()->loopLevel() > 1;
    if (boxWaiting || insideRepaintPass()) {
        // The command under way finishes first; a box waiting for an answer gets the one
        // Escape gives, which never changes anything.
        if (boxWaiting)
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        retry_.start();
        return;
    }
    ended_ = true;
    end_();
}

}  // namespace quiddex
