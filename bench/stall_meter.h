#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace pixtally {

// The longest time between two ticks of a timer that asks for one every
// 10 ms: how long the window could not react.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            if (now - last_ > kLongGap)
                ++longGaps_;
            ++ticks_;
            last_ = now;
        });
        timer_.setTimerType(Qt::PreciseTimer);
    }
    // A gap the operator would notice.
    static constexpr qint64 kLongGap = 50'000'000;

    // The first gap runs from here: work done right after start(), before
    // control returns to the event loop, is a stall as well.
    void start()
    {
        longGaps_ = 0;
        ticks_ = 0;
        longest_ = 0;
        last_ = 0;
        clock_.start();
        timer_.start(10);
    }
    double stop()
    {
        timer_.stop();
        return longest_ / 1e6;
    }
    int longGaps() const { return longGaps_; }
    int ticks() const { return ticks_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    int longGaps_ = 0;
    int ticks_ = 0;
};

} // namespace pixtally
