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

}  // namespace

void yieldToEvents() {
    if (sinceLastPass().elapsed() >= kYieldIntervalMs) yieldToEventsNow();
}

void yieldToEventsNow() {
    QCoreApplication::processEvents();
    sinceLastPass().restart();
}

}  // namespace quiddex
