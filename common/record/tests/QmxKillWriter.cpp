// Writes frames into a recording pair at a recorder's pace until it is killed; the kill test
// then reads what the pair holds. Usage: qmx_kill_writer FOLDER backup|small|live SEED
// Every 16 frames it writes the number of frames WriteFrame accepted (uint64) to its output.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "common/record/QmxFile.h"
#include "common/record/tests/KillFrames.h"

namespace {

struct Pace {
    CQmxFile::Writes writes;
    int frames_per_s;
    uint32_t least_bytes, most_bytes;
};

bool PaceOf(const std::string& mode, Pace* pace) {
    if (mode == "backup") {
        *pace = {CQmxFile::Writes::kBehind, 2000, 1000, 20000};
    } else if (mode == "small") {
        *pace = {CQmxFile::Writes::kBehind, 8000, kKillFrameLeastBytes, 600};
    } else if (mode == "live") {
        *pace = {CQmxFile::Writes::kInline, 400, 2000, 40000};
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Pace pace{};
    if (argc != 4 || !PaceOf(argv[2], &pace)) {
        std::fprintf(stderr, "usage: %s FOLDER backup|small|live SEED\n", argv[0]);
        return 2;
    }
    std::mt19937 random(static_cast<unsigned>(std::stoul(argv[3])));
    std::uniform_int_distribution<uint32_t> length(pace.least_bytes, pace.most_bytes);
    CQmxFile writer(pace.writes);
    writer.SetDirectory(argv[1]);
    std::vector<uint8_t> payload;
    uint64_t accepted = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int32_t frame = 0;; ++frame) {
        const auto due =
            start + std::chrono::microseconds(int64_t{frame} * 1000000 / pace.frames_per_s);
        std::this_thread::sleep_until(due);
        _NET_FRAME_HEAD_ head = KillFrameHead(frame, length(random));
        KillFramePayload(head, &payload);
        if (writer.WriteFrame(&head, payload.data()) == 1) ++accepted;
        if (frame % 16 == 15 &&
            ::write(STDOUT_FILENO, &accepted, sizeof accepted) != sizeof accepted) {
            return 1;
        }
    }
}
