#pragma once
// SIGTERM and SIGHUP (the system or the desktop ending the session, a terminal closed) end the
// program the way closing its window does, not in the middle of whatever it was doing. The
// signal handler only writes the signal's number into a socket pair; a QSocketNotifier hears
// it on the user-interface thread, which runs the given ending once no command is under way:
// not inside a long loop's repaint pass (a rewrite finishes first), nor while a box waits for
// an answer (it is closed, as Escape closes it, and its command finishes first). A second
// signal while the first still waits ends the program at once, as the signal would by default,
// after removing the temporary files of rewrites under way.

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace quiddex {

class File;

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // One at a time: it takes the two signals over while it lives and gives their earlier
    // handlers back when it goes.
    explicit TerminationSignals(std::function<void()> end, QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    void onSignal();
    void endWhenFree();

    std::function<void()> end_;
    std::unique_ptr<File> readEnd_;
    std::unique_ptr<File> writeEnd_;
    QSocketNotifier* notifier_ = nullptr;
    // Looks again a little later while a command is under way.
    QTimer retry_;
    bool ended_ = false;
};

}  // namespace quiddex
