#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Runs an action once, on a thread of its own, when duration_ms pass before the guard is
// destroyed: the way to bound a sequence of calls that each may wait on a recorder.
class CDeadlineGuard {
public:
    CDeadlineGuard(int duration_ms, std::function<void()> action);
    // Returns once the action, when it began, has ended.
    ~CDeadlineGuard();
    CDeadlineGuard(const CDeadlineGuard&) = delete;
    CDeadlineGuard& operator=(const CDeadlineGuard&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable dismissed_cv_;
    bool dismissed_ = false;
    std::thread thread_;
};
