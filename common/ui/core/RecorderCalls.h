#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "common/ui/core/WindowGate.h"

// The window's calls to its recorder, off the window thread, so a recorder that is slow,
// silent or hostile never holds the window. One worker makes the calls in the order given (a
// STOP follows its PLAY, a log-in waits for the log-out before it); what a call hands back
// runs on the window thread through the window's gate, unless a close came in between.
//
// A close (log-out, a log-in given up, the exit) is not queued behind a call that waits: the
// calls not yet made are dropped, the close runs at once on a thread of its own, and calls
// given after it are made only once it has ended.
class CRecorderCalls {
public:
    using Call = std::function<void()>;

    explicit CRecorderCalls(std::shared_ptr<CWindowGate> gate);
    // Finishes without a close of its own and waits for both threads.
    ~CRecorderCalls();
    CRecorderCalls(const CRecorderCalls&) = delete;
    CRecorderCalls& operator=(const CRecorderCalls&) = delete;

    // Window thread: call is made after the calls before it.
    void Run(Call call);
    // Window thread: ... and then done gets its result on the window thread, unless a close
    // has come since.
    template <typename Result>
    void Run(std::function<Result()> call, std::function<void(const Result&)> done) {
        const std::uint64_t closes = Closes();
        Run([this, closes, call = std::move(call), done = std::move(done)] {
            gate_->Post([this, closes, done, result = call()] {
                if (!ClosedSince(closes)) done(result);
            });
        });
    }

    // Window thread: drops the calls not yet made and runs close beside a call under way.
    void Close(Call close);
    // Window thread: Close, after which nothing more is made; the threads end once the call
    // under way and the closes have.
    void Finish(Call close);

    // A close has not ended yet: the link is on its way down.
    bool Closing() const;
    // Closes asked for so far; a call under way learns from ClosedSince whether the window
    // has given it up.
    std::uint64_t Closes() const;
    bool ClosedSince(std::uint64_t closes) const;
    // No call or close waits or is under way.
    bool Idle() const;

private:
    void MakeCalls();
    void MakeCloses();

    const std::shared_ptr<CWindowGate> gate_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Call> calls_;
    std::deque<Call> closes_;
    std::uint64_t closes_asked_ = 0;
    std::uint64_t closes_ended_ = 0;
    bool finished_ = false;
    bool calling_ = false;
    std::thread caller_;
    std::thread closer_;
};
