#include "ui/common/Yield.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace quiddex {
namespace {

constexpr qint64 kYieldIntervalMs = 15;

QElapsedTimer& sinceLastPass() {
    static QElapsedTimer timer;
    if (!timer.isValid()) timer.start();
    return timer;
}

bool passUnderWay = false;

}  // namespace

void repaintDuringWork() {
    if (sinceLastPass().elapsed() >= kYieldIntervalMs) repaintDuringWorkNow();
}

void repaintDuringWorkNow() {
    // Typed keys and clicks are held, not lost: they arrive once the work is done.
    const bool outer = !passUnderWay;
    passUnderWay = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (outer) passUnderWay = false;
    sinceLastPass().restart();
}

bool insideRepaintPass() { return passUnderWay; }

}  // namespace quiddex
