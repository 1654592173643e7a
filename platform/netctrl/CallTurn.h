#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// One conversation with the recorder at a time, with a wait for one's turn that can end by a
// deadline. A timed lock of its own rather than std::timed_mutex, whose timed wait the thread
// sanitizer does not see, so it would report every unlock after one.
class CallTurn {
public:
    void lock() {
        std::unique_lock lock(mutex_);
        free_cv_.wait(lock, [this] { return !taken_; });
        taken_ = true;
    }
    bool try_lock() {
        std::lock_guard lock(mutex_);
        if (taken_) return false;
        taken_ = true;
        return true;
    }
    // lock() that gives up at deadline: false when the turn did not come by then.
    bool LockBy(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(mutex_);
        if (!free_cv_.wait_until(lock, deadline, [this] { return !taken_; })) return false;
        taken_ = true;
        return true;
    }
    void unlock() {
        {
            std::lock_guard lock(mutex_);
            taken_ = false;
        }
        free_cv_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable free_cv_;
    bool taken_ = false;
};
