/*
 * Tests CStoreLock. Only one holder at a time gets the store's lock, and a repeated Acquire by the
 * holder still reports kHeld. The lock is free again once its holder is gone, whether the holder
 * was destroyed or its process was killed by a signal.
 */
#include "liveview/core/store/StoreLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TestFolder.h"

namespace {

// A process of its own that holds the store's lock until it is killed.
pid_t HoldInChild(const std::string& lock_path) {
    // Through the pipe the child reports whether it got the lock, so the parent tests only after
    // the child's flock has been settled.
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT, 0644);
        // The child takes a non-blocking flock on the store path plus ".lock"; `waiting` is
        // expected to see that lock as held elsewhere.
        const char held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
        (void)!::write(ready[1], &held, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char held = 0;
    const bool told = ::read(ready[0], &held, 1) == 1 && held == 1;
    ::close(ready[0]);
    return told ? child : -1;
}

}  // namespace

TEST(StoreLock, OneHolderAtATimeAndAKilledHolderFreesTheStore) {
    TestFolder folder;
    const std::string store = (folder.Path() / "uss.dat").string();
    {
        CStoreLock first(store);
        CStoreLock second(store);
        ASSERT_EQ(first.Acquire(), CStoreLock::Result::kHeld);
        EXPECT_EQ(first.Acquire(), CStoreLock::Result::kHeld);
        EXPECT_EQ(second.Acquire(), CStoreLock::Result::kHeldElsewhere);
    }
    // The holder ended: the store is free again, the lock file left behind notwithstanding.
    CStoreLock after_exit(store);
    ASSERT_EQ(after_exit.Acquire(), CStoreLock::Result::kHeld);

    TestFolder other("killed");
    const std::string killed_store = (other.Path() / "uss.dat").string();
    const pid_t child = HoldInChild(killed_store + ".lock");
    ASSERT_GT(child, 0);
    CStoreLock waiting(killed_store);
    EXPECT_EQ(waiting.Acquire(), CStoreLock::Result::kHeldElsewhere);
    // SIGKILL gives the child no chance to unlock. The kernel drops its flock when the process
    // ends, and waitpid makes sure it has ended before Acquire is tried again.
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(waiting.Acquire(), CStoreLock::Result::kHeld);
}
