/*
 * A waiting thread sleeps on the condition variable for up to duration_ms and runs the action only
 * if the guard was not dismissed by then. The destructor sets dismissed_ under the mutex, wakes
 * the thread and joins it.
 */
#include "liveview/manager/DeadlineGuard.h"

#include <pthread.h>

#include <chrono>
#include <system_error>

CDeadlineGuard::CDeadlineGuard(int duration_ms, std::function<void()> action) {
    try {
        thread_ = std::thread([this, duration_ms, action] {
            ::pthread_setname_np(::pthread_self(), "deadline");
            {
                std::unique_lock lock(mutex_);
                // The predicate form ignores spurious wakes and returns true once dismissed_ is
                // set, so a guard destroyed in time skips the action.
                if (dismissed_cv_.wait_for(lock, std::chrono::milliseconds(duration_ms),
                                           [this] { return dismissed_; })) {
                    return;
                }
            }
            action();
        });
    } catch (const std::system_error&) {
        // Without a thread nothing could bound the wait: the action comes at once.
        action();
    }
}

CDeadlineGuard::~CDeadlineGuard() {
    {
        std::lock_guard lock(mutex_);
        dismissed_ = true;
    }
    dismissed_cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}
