// The window's calls to its recorder: in order, off the window thread, and a close that does
// not wait behind a call the recorder holds up.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "common/ui/core/RecorderCalls.h"
#include "common/ui/core/tests/WindowQueue.h"
#include "tests/support/PollUntil.h"

TEST(RecorderCalls, ACloseGoesBesideAHeldCallDropsWhatWaitsAndGoesFirst) {
    WindowQueue window;
    CRecorderCalls calls(window.Gate());
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::mutex order_mutex;
    std::vector<std::string> order;
    const auto note = [&](const char* what) {
        std::lock_guard lock(order_mutex);
        order.push_back(what);
    };
    const auto noted = [&] {
        std::lock_guard lock(order_mutex);
        return order;
    };

    // A call the recorder holds up, one queued behind it, and a result due after it.
    calls.Run([&] {
        held = true;
        PollUntil([&] { return release.load(); });
        note("held");
    });
    calls.Run([&] { note("queued"); });
    std::string result;
    calls.Run<std::string>([] { return std::string("answer"); },
                           [&](const std::string& answer) { result = answer; });
    ASSERT_TRUE(PollUntil([&] { return held.load(); }));
    EXPECT_FALSE(calls.Idle());

    // The close runs at once though the held call has not ended; what waited is dropped.
    std::atomic<bool> closed{false};
    calls.Close([&] {
        note("close");
        closed = true;
    });
    ASSERT_TRUE(PollUntil([&] { return closed.load(); }));
    EXPECT_FALSE(calls.Closing());
    // A call after the close is made after it, and its result comes to the window.
    calls.Run<std::string>([] { return std::string("after"); },
                           [&](const std::string& answer) { result = answer; });
    release = true;
    ASSERT_TRUE(PollUntil([&] { return calls.Idle() && window.Size() == 1; }));
    window.RunPending();
    EXPECT_EQ(result, "after");
    EXPECT_EQ(noted(), (std::vector<std::string>{"close", "held"}));

    // A result due when a close comes never reaches the window.
    std::atomic<bool> answering{false};
    const std::uint64_t closes = calls.Closes();
    calls.Run<std::string>(
        [&] {
            answering = true;
            PollUntil([&] { return calls.ClosedSince(closes); });
            return std::string("late");
        },
        [&](const std::string& answer) { result = answer; });
    ASSERT_TRUE(PollUntil([&] { return answering.load(); }));
    calls.Close([] {});
    ASSERT_TRUE(PollUntil([&] { return calls.Idle(); }));
    window.RunPending();
    EXPECT_EQ(result, "after");

    // Finished: the close still runs, nothing after it.
    std::atomic<int> after_finish{0};
    calls.Finish([&] { ++after_finish; });
    calls.Run([&] { after_finish += 10; });
    ASSERT_TRUE(PollUntil([&] { return calls.Idle(); }));
    EXPECT_EQ(after_finish.load(), 1);
}
