/*
 * Keeps one channel key per video cell in its own atomic, with relaxed loads and stores, so frame
 * threads can read while the window thread writes. The whole-map methods go one cell at a time, so
 * a Snapshot taken during a change can hold some cells from before it and some from after it.
 */
#include "liveview/core/streaming/WindowMap.h"

namespace {

// Valid cells are 0..kCells-1 (0..255); the set and get methods refuse any other cell instead of
// indexing past keys_.
bool IsCell(int cell) { return cell >= 0 && cell < CWindowMap::kCells; }

}  // namespace

int CWindowMap::SetWindowChannel(int cell, int32_t key) {
    if (!IsCell(cell)) return -1;
    keys_[cell].store(key, std::memory_order_relaxed);
    return 1;
}

int32_t CWindowMap::GetWindowChannel(int cell) const {
    if (!IsCell(cell)) return kNoChannel;
    return keys_[cell].load(std::memory_order_relaxed);
}

void CWindowMap::ClearWindowMap() {
    for (auto& key : keys_)
        key.store(kNoChannel, std::memory_order_relaxed);
}

int CWindowMap::FindWindowOfChannel(int32_t key) const {
    for (int cell = 0; cell < kCells; ++cell) {
        if (keys_[cell].load(std::memory_order_relaxed) == key) return cell;
    }
    return -1;
}

void CWindowMap::RemoveDevice(int slot) {
    for (auto& cell : keys_) {
        const int32_t key = cell.load(std::memory_order_relaxed);
        // Unassigned cells (-1), and any other negative key, stay as they are.
        if (key < 0) continue;
        if (KeyDevice(key) == slot) {
            cell.store(kNoChannel, std::memory_order_relaxed);
        } else if (KeyDevice(key) > slot) {
            cell.store(MakeChannelKey(KeyDevice(key) - 1, KeyChannel(key)),
                       std::memory_order_relaxed);
        }
    }
}

CWindowMap::Keys CWindowMap::Snapshot() const {
    Keys keys;
    for (int cell = 0; cell < kCells; ++cell)
        keys[cell] = keys_[cell].load(std::memory_order_relaxed);
    return keys;
}

void CWindowMap::Assign(const Keys& keys) {
    for (int cell = 0; cell < kCells; ++cell)
        keys_[cell].store(keys[cell], std::memory_order_relaxed);
}

CWindowMap::Keys CWindowMap::EmptyKeys() {
    Keys keys;
    keys.fill(kNoChannel);
    return keys;
}
