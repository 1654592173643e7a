#pragma once

#include <mutex>

#include "platform/cpu/SpinThenLock.h"

// A lock held for a few microseconds by frame threads that bursts arriving together wake at
// once: a waiter spins about that long before it sleeps, since a sleep and a wake-up cost more
// than the wait. The video surface copies each draw in under one; the live engine keeps decoder
// opens apart from each other and from a slot's start with another.
class CDrawLock {
public:
    void lock() { SpinThenLock(mutex_); }
    bool try_lock() { return mutex_.try_lock(); }
    void unlock() { mutex_.unlock(); }

private:
    std::mutex mutex_;
};
