#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

// The longest pause of the window thread's event loop while the object lives: a 10 ms timer
// notes the time between its ticks. A window that waits on a recorder shows as a long pause.
class WindowThreadGap {
public:
    WindowThreadGap() {
        clock_.start();
        QObject::connect(&tick_, &QTimer::timeout,
                         [this] { longest_ms_ = std::max(longest_ms_, clock_.restart()); });
        tick_.start(10);
    }
    qint64 LongestMs() const { return std::max(longest_ms_, clock_.elapsed()); }

private:
    QTimer tick_;
    QElapsedTimer clock_;
    qint64 longest_ms_ = 0;
};
