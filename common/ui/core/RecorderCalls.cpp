/*
 * Runs the window's recorder calls on two worker threads that share one mutex, one condition
 * variable and the counters. MakeCalls takes calls_ in order and MakeCloses takes closes_. Close
 * empties calls_ and raises closes_asked_, and MakeCloses raises closes_ended_ after each close.
 * MakeCalls makes no call while the two counts differ. finished_ stops MakeCalls at once, while
 * MakeCloses first drains its queue.
 */
#include "common/ui/core/RecorderCalls.h"

#include <utility>

CRecorderCalls::CRecorderCalls(std::shared_ptr<CWindowGate> gate) : gate_(std::move(gate)) {
    // Both threads read mutex_, changed_ and the queues at once; the header declares those before
    // caller_ and closer_, so they are built first.
    caller_ = std::thread([this] { MakeCalls(); });
    closer_ = std::thread([this] { MakeCloses(); });
}

CRecorderCalls::~CRecorderCalls() {
    {
        std::lock_guard lock(mutex_);
        calls_.clear();
        finished_ = true;
        changed_.notify_all();
    }
    // The joins wait for a call under way and for every close already queued, since MakeCloses
    // returns only with closes_ empty.
    caller_.join();
    closer_.join();
}

void CRecorderCalls::Run(Call call) {
    std::lock_guard lock(mutex_);
    if (finished_) return;
    calls_.push_back(std::move(call));
    changed_.notify_all();
}

void CRecorderCalls::Close(Call close) {
    std::lock_guard lock(mutex_);
    if (finished_) return;
    calls_.clear();
    closes_.push_back(std::move(close));
    // MakeCalls compares this with closes_ended_ and makes no call while they differ.
    ++closes_asked_;
    changed_.notify_all();
}

void CRecorderCalls::Finish(Call close) {
    Close(std::move(close));
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}

bool CRecorderCalls::Closing() const {
    std::lock_guard lock(mutex_);
    return closes_ended_ != closes_asked_;
}

std::uint64_t CRecorderCalls::Closes() const {
    std::lock_guard lock(mutex_);
    return closes_asked_;
}

// For example, a Run given at Closes() 3 whose result comes after one Close sees 4 here, and done
// is dropped.
bool CRecorderCalls::ClosedSince(std::uint64_t closes) const { return Closes() != closes; }

bool CRecorderCalls::Idle() const {
    std::lock_guard lock(mutex_);
    return calls_.empty() && !calling_ && closes_ended_ == closes_asked_;
}

void CRecorderCalls::MakeCalls() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // A call given after a close waits until the link is down.
        changed_.wait(lock, [this] {
            return finished_ || (!calls_.empty() && closes_ended_ == closes_asked_);
        });
        // Checked before the queue, so no further call starts once finished_ is set, even with
        // calls_ not empty.
        if (finished_) return;
        Call call = std::move(calls_.front());
        calls_.pop_front();
        calling_ = true;
        lock.unlock();
        call();
        lock.lock();
        calling_ = false;
    }
}

void CRecorderCalls::MakeCloses() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return finished_ || !closes_.empty(); });
        // Returns only with closes_ empty, so closes queued before Finish or the destructor still
        // run.
        if (closes_.empty()) return;
        Call close = std::move(closes_.front());
        closes_.pop_front();
        lock.unlock();
        close();
        lock.lock();
        ++closes_ended_;
        changed_.notify_all();
    }
}
