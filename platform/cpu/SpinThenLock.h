#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// Locks mutex after trying it for a few microseconds: a lock that threads hold for moments
// and meet at together is had sooner by a short spin than by a sleep and a wake-up.
template <class Mutex>
void SpinThenLock(Mutex& mutex) {
    constexpr int kSpins = 200;  // a few microseconds of pauses
    for (int i = 0; i < kSpins; ++i) {
        if (mutex.try_lock()) return;
#if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
#endif
    }
    mutex.lock();
}
