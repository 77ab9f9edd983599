#pragma once
// How responsive a window stays during long work, for the window benchmarks.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace quiddex::bench {

// The longest time between two passes of the event loop while armed: a 1 ms timer notes when
// each pass runs it.
class EventGapMeter {
public:
    EventGapMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
        clock_.start();
    }
    void arm() {
        last_ = clock_.nsecsElapsed();
        longest_ = 0;
    }
    // The longest gap since arm(), the time up to now included, in seconds.
    double longest() {
        tick();
        return double(longest_) / 1e9;
    }

private:
    void tick() {
        qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

}  // namespace quiddex::bench
