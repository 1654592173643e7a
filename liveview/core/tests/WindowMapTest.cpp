/*
 * Tests CWindowMap: it starts empty, it refuses cells outside 0..255, FindWindowOfChannel returns
 * the lowest matching cell, one thread can read while another writes, and RemoveDevice renumbers
 * the keys of later devices.
 */
#include "liveview/core/streaming/WindowMap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(WindowMap, StartsEmptyAndCellsOutsideTheGridAreRefused) {
    CWindowMap map;
    EXPECT_EQ(map.Snapshot(), CWindowMap::EmptyKeys());
    EXPECT_EQ(map.SetWindowChannel(255, 102), 1);
    EXPECT_EQ(map.GetWindowChannel(255), 102);
    const CWindowMap::Keys before = map.Snapshot();
    EXPECT_EQ(map.SetWindowChannel(256, 5), -1);
    EXPECT_EQ(map.SetWindowChannel(-1, 5), -1);
    EXPECT_EQ(map.GetWindowChannel(256), -1);
    EXPECT_EQ(map.GetWindowChannel(-1), -1);
    // A refused set must leave every cell as it was, not only the cell it named.
    EXPECT_EQ(map.Snapshot(), before);
}

TEST(WindowMap, FindGivesTheLowestCellOfAKey) {
    CWindowMap map;
    EXPECT_EQ(map.FindWindowOfChannel(MakeChannelKey(1, 2)), -1);
    map.SetWindowChannel(40, MakeChannelKey(1, 2));
    // Cell 7 is set after cell 40 yet is the one found, so the search goes by cell order and not
    // by when a cell was set.
    map.SetWindowChannel(7, MakeChannelKey(1, 2));
    map.SetWindowChannel(3, MakeChannelKey(2, 1));
    EXPECT_EQ(map.FindWindowOfChannel(102), 7);
    EXPECT_EQ(map.FindWindowOfChannel(201), 3);
    map.ClearWindowMap();
    EXPECT_EQ(map.FindWindowOfChannel(102), -1);
    EXPECT_EQ(map.Snapshot(), CWindowMap::EmptyKeys());
}

TEST(WindowMap, FrameThreadsReadWhileTheWindowThreadAssigns) {
    CWindowMap map;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load()) {
            const int cell = map.FindWindowOfChannel(MakeChannelKey(1, 0));
            // Key 100 is only ever put in cell 17, so any other answer would mean a wrong read.
            EXPECT_TRUE(cell == -1 || cell == 17);
        }
    });
    for (int round = 0; round < 2000; ++round) {
        map.SetWindowChannel(17, round % 2 == 0 ? MakeChannelKey(1, 0) : -1);
        // Clearing the map every hundredth round mixes whole-map writes with the single-cell
        // writes the reader is watching.
        if (round % 100 == 0) map.ClearWindowMap();
    }
    done = true;
    reader.join();
}

// Removing a device empties its cells and renumbers the later devices' keys; earlier devices,
// empty cells and the cells' places stay.
TEST(WindowMap, RemovingADeviceKeepsTheOtherDevicesCameras) {
    // Cells 1 and 2 show two cameras of the removed device, and both become empty.
    const struct {
        int cell;
        int32_t before;
        int32_t after;  // device 1 removed
    } cases[] = {
        {0, MakeChannelKey(0, 3), MakeChannelKey(0, 3)},
        {1, MakeChannelKey(1, 0), CWindowMap::kNoChannel},
        {2, MakeChannelKey(1, 15), CWindowMap::kNoChannel},
        {3, MakeChannelKey(2, 0), MakeChannelKey(1, 0)},
        {200, MakeChannelKey(63, 15), MakeChannelKey(62, 15)},
        {255, CWindowMap::kNoChannel, CWindowMap::kNoChannel},
    };
    CWindowMap map;
    for (const auto& c : cases)
        map.SetWindowChannel(c.cell, c.before);
    map.RemoveDevice(1);
    for (const auto& c : cases)
        EXPECT_EQ(map.GetWindowChannel(c.cell), c.after) << c.cell;
    // Cell 4 was never set and must still be empty after the removal.
    EXPECT_EQ(map.GetWindowChannel(4), CWindowMap::kNoChannel);
}
