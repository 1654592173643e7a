/*
 * Keeps two mirrored maps between device places and runtime slots, starting as the identity, plus
 * a change counter that is odd during an edit, so Read retries any look an edit overlapped.
 */
#include "liveview/manager/SlotOrder.h"

CSlotOrder::CSlotOrder() {
    for (int i = 0; i < kSlots; ++i) {
        slot_of_device_[i].store(i, std::memory_order_relaxed);
        device_of_slot_[i].store(i, std::memory_order_relaxed);
    }
}

void CSlotOrder::BeginChange() {
    changes_.fetch_add(1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
}

void CSlotOrder::Remove(int device) {
    if (device < 0 || device >= kSlots) return;
    const int freed = SlotOf(device);
    // Example: with the identity order, Remove(1) gives devices 1..62 slots 2..63, and the freed
    // slot 1 goes to device 63.
    for (int d = device; d < kSlots - 1; ++d) {
        const int slot = SlotOf(d + 1);
        slot_of_device_[d].store(slot, std::memory_order_relaxed);
        device_of_slot_[slot].store(d, std::memory_order_relaxed);
    }
    slot_of_device_[kSlots - 1].store(freed, std::memory_order_relaxed);
    device_of_slot_[freed].store(kSlots - 1, std::memory_order_relaxed);
}

// The count turns even with release, so a Read whose acquire load sees it also sees the new maps.
void CSlotOrder::EndChange() { changes_.fetch_add(1, std::memory_order_release); }
