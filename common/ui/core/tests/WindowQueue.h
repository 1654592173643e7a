#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

#include "common/ui/core/WindowGate.h"

// The window's event queue in tests: tasks posted from any thread, run by the test on "its"
// window thread when it chooses.
class WindowQueue {
public:
    void Post(CWindowGate::Task task) {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    // A gate that posts here.
    std::shared_ptr<CWindowGate> Gate() {
        return CWindowGate::Create([this](CWindowGate::Task task) { Post(std::move(task)); });
    }
    // Runs what is queued now; returns how many ran.
    int RunPending() {
        std::deque<CWindowGate::Task> tasks;
        {
            std::lock_guard lock(mutex_);
            tasks.swap(tasks_);
        }
        for (CWindowGate::Task& task : tasks)
            task();
        return static_cast<int>(tasks.size());
    }
    std::size_t Size() {
        std::lock_guard lock(mutex_);
        return tasks_.size();
    }

private:
    std::mutex mutex_;
    std::deque<CWindowGate::Task> tasks_;
};
