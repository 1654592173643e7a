#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

#include "liveview/core/store/DvrList.h"

// Which runtime slot (connection, frame thread, buffers, recorder) serves each device of the
// list. Deleting a device moves the later devices down the list but leaves each on its slot,
// so their links, streams and recordings go on; the deleted device's slot goes to the end of
// the order, for the next device added.
//
// Threads: the window thread changes the order between BeginChange and EndChange, together
// with whatever else names devices by their place in the list (entries, window map, current
// device). Frame and connect threads look through Read, which repeats their look until no
// change overlapped it, so what they read of those together belongs to one order. Everything
// read inside a Read must be atomic or take its own lock.
class CSlotOrder {
public:
    static constexpr int kSlots = CDvrList::kMaxDvrs;

    CSlotOrder();
    CSlotOrder(const CSlotOrder&) = delete;
    CSlotOrder& operator=(const CSlotOrder&) = delete;

    // device and slot 0..63.
    int SlotOf(int device) const { return slot_of_device_[device].load(std::memory_order_relaxed); }
    int DeviceOf(int slot) const { return device_of_slot_[slot].load(std::memory_order_relaxed); }

    void BeginChange();
    // Device a's slot goes last; devices a+1..63 move down one place with their slots.
    void Remove(int device);
    void EndChange();

    template <typename Look>
    void Read(Look&& look) const {
        for (;;) {
            const uint64_t before = changes_.load(std::memory_order_acquire);
            if (before % 2 == 0) {
                look();
                std::atomic_thread_fence(std::memory_order_acquire);
                if (changes_.load(std::memory_order_relaxed) == before) return;
            }
            std::this_thread::yield();
        }
    }

private:
    std::array<std::atomic<int>, kSlots> slot_of_device_;
    std::array<std::atomic<int>, kSlots> device_of_slot_;
    // Odd while a change runs.
    std::atomic<uint64_t> changes_{0};
};
