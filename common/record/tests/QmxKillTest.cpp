// A program recording into a pair is killed (SIGKILL) at random points: whatever reached the
// disk must be a pair its reader takes whole, whose every index record points at its frame's
// bytes in the data file.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "common/record/QmxFile.h"
#include "common/record/tests/KillFrames.h"
#include "common/record/tests/RecordFolder.h"
#include "tests/support/PairFrames.h"
#include "tests/support/PollUntil.h"

// Passed to posix_spawn so the writer inherits this process's environment.
extern char** environ;

namespace {

struct PairFindings {
    int records = 0;
    // Records counted here are never also counted in no_frame.
    int past_data = 0;  // records whose payload is not whole in the data file
    int no_frame = 0;   // records that point at bytes of no frame of theirs (zeros, others')
    std::string fault;  // the first thing wrong with the pair, empty when none
};

class QmxKill : public RecordFolderTest {
protected:
    // The payloads in the data file, walked by what each one says of itself: offset and
    // length of each whole one in order; a cut one may end the file, anything else is a fault.
    static std::vector<std::pair<uint64_t, uint32_t>> WalkData(const std::vector<uint8_t>& data,
                                                               std::string* fault) {
        std::vector<std::pair<uint64_t, uint32_t>> frames;
        uint64_t at = 0;
        // -1 lets the first payload carry any frame number; every later one must be exactly one
        // more.
        int32_t next = -1;
        while (at < data.size()) {
            const std::size_t left = data.size() - at;
            int32_t frame = next;
            uint32_t length = kKillFrameLeastBytes;
            // With fewer than 8 bytes left, no head can be read, so the rest is checked as the
            // start of the expected next frame at the least length: 5 bytes after frame 9 must
            // match the first 5 bytes of a 16-byte frame 10.
            if (left >= 8) {
                std::memcpy(&frame, data.data() + at, 4);
                std::memcpy(&length, data.data() + at + 4, 4);
            }
            // The length bounds are checked before IsKillFramePrefix so that the expected payload
            // it builds stays bounded, and only bytes actually present are compared.
            if ((next >= 0 && frame != next) || length < kKillFrameLeastBytes ||
                length > kMaxRecordedFrameBytes ||
                !IsKillFramePrefix(data.data() + at, std::min<std::size_t>(left, length), frame,
                                   length)) {
                *fault = "data bytes at " + std::to_string(at) + " are no frame's";
                return frames;
            }
            // A payload cut short is accepted only at the end of the file.
            if (left < length) break;  // the write of the last frame was cut
            frames.emplace_back(at, length);
            at += length;
            next = frame + 1;
        }
        return frames;
    }

    static PairFindings CheckPair(const std::filesystem::path& index_path) {
        PairFindings found;
        const auto index = ReadAll(index_path);
        auto data_path = index_path;
        const auto data = ReadAll(data_path.replace_extension(".qmd"));
        std::string data_fault;
        const auto walked = WalkData(data, &data_fault);
        // A missing or partial head is a fault unless both files are still empty.
        if (index.size() < CQmxFile::kIndexHeadBytes) {
            if (!index.empty() || !data.empty()) found.fault = "the index head is cut";
            return found;
        }
        // Uses a 56-byte head and 36-byte records: an index of 56+3*36+10 = 174 bytes gives 3
        // records, and the 10 trailing bytes are ignored.
        found.records = static_cast<int>((index.size() - 56) / 36);
        for (int k = 0; k < found.records; ++k) {
            const _NET_FRAME_HEAD_ record = IndexRecord(index, k);
            // Summed in 64 bits so a large offset plus length cannot wrap.
            if (uint64_t{record.nOffset} + record.nLength > data.size()) {
                ++found.past_data;
                if (found.fault.empty())
                    found.fault = "record " + std::to_string(k) + " is past the data";
            } else if (static_cast<std::size_t>(k) >= walked.size() ||
                       walked[k] != std::make_pair(uint64_t{record.nOffset}, record.nLength)) {
                ++found.no_frame;
                if (found.fault.empty())
                    found.fault = "record " + std::to_string(k) + " points at no frame of its own";
            }
        }
        // The data file's own fault is reported only when the index showed none.
        if (found.fault.empty()) found.fault = data_fault;
        if (index.size() < CQmxFile::kMinIndexBytes) return found;
        CQmxFile reader;
        if (reader.OpenForRead(index_path.string()) != 1) {
            if (found.fault.empty()) found.fault = "the reader does not open it";
            return found;
        }
        std::vector<uint8_t> payload(kMaxRecordedFrameBytes);
        // The reader must return exactly found.records frames and then 0; a 0 that comes earlier
        // or later, or any negative result, is a fault.
        for (int k = 0;; ++k) {
            _NET_FRAME_HEAD_ head{};
            const int result = reader.ReadFrame(&head, payload.data(), payload.size());
            if (result == 0 && k == found.records) break;
            if (result <= 0 ||
                !IsKillFramePrefix(payload.data(), head.nLength, head.nFrameNo, head.nLength)) {
                if (found.fault.empty())
                    found.fault = "the reader gives " + std::to_string(result) + " at record " +
                                  std::to_string(k);
                break;
            }
        }
        return found;
    }

    // Starts the writer; its reports come through *reports.
    static pid_t StartWriter(const std::filesystem::path& folder, const char* mode, unsigned seed,
                             int* reports) {
        // The writer's stdout becomes the pipe's write end; the parent closes its own copy so that
        // a read fails once the writer dies.
        int ends[2];
        if (::pipe(ends) != 0) return -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        const std::string seed_text = std::to_string(seed);
        const char* program = QMX_KILL_WRITER;
        char* const argv[] = {const_cast<char*>(program), const_cast<char*>(folder.c_str()),
                              const_cast<char*>(mode), const_cast<char*>(seed_text.c_str()),
                              nullptr};
        pid_t pid = -1;
        // On spawn failure pid is -1, but *reports is still set so the caller closes it.
        if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        *reports = ends[0];
        return pid;
    }

    // Reads the writer's reports until it has accepted at least frames; false when it stops
    // reporting.
    static bool WaitForFrames(int reports, uint64_t frames, uint64_t* accepted) {
        // Each report is a whole running count, and each read overwrites *accepted; a poll timeout
        // or a short read ends the wait.
        while (*accepted < frames) {
            pollfd ready{reports, POLLIN, 0};
            if (::poll(&ready, 1, kPollLimit_ms) <= 0) return false;
            if (::read(reports, accepted, sizeof *accepted) != sizeof *accepted) return false;
        }
        return true;
    }
};

TEST_F(QmxKill, EveryPairReadsBackWholeAfterAKill) {
    const struct {
        const char* mode;
        int kills;
        uint64_t least_frames, most_frames;  // accepted before the kill
    } cases[] = {
        {"backup", 7, 64, 900},
        {"small", 7, 64, 3000},
        {"live", 6, 32, 180},
    };
    // A fixed seed repeats the same targets and writer seeds on every run.
    std::mt19937 random(20261212);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        int failing = 0, pairs = 0, past_data = 0, no_frame = 0;
        uint64_t accepted_all = 0, indexed_all = 0;
        for (int kill = 0; kill < c.kills; ++kill) {
            const auto folder = folder_ / (std::string(c.mode) + std::to_string(kill));
            std::filesystem::create_directories(folder);
            const uint64_t target =
                std::uniform_int_distribution<uint64_t>(c.least_frames, c.most_frames)(random);
            int reports = -1;
            const pid_t pid = StartWriter(folder, c.mode, random(), &reports);
            ASSERT_GT(pid, 0);
            uint64_t accepted = 0;
            const bool reached = WaitForFrames(reports, target, &accepted);
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
            ::close(reports);
            ASSERT_TRUE(reached) << "the writer stopped after " << accepted << " frames";
            accepted_all += accepted;
            for (const auto& index : Pairs(folder)) {
                const PairFindings found = CheckPair(index);
                ++pairs;
                past_data += found.past_data;
                no_frame += found.no_frame;
                // Only records that point at their own frame count as indexed.
                indexed_all +=
                    static_cast<uint64_t>(found.records - found.past_data - found.no_frame);
                if (!found.fault.empty()) ++failing;
                EXPECT_EQ(found.fault, "")
                    << index.filename() << " after " << accepted << " frames";
            }
        }
        std::printf(
            "%s: %d of %d pairs fail, index records past the data %d, at no frame's "
            "bytes %d; %llu of %llu accepted frames indexed\n",
            c.mode, failing, pairs, past_data, no_frame,
            static_cast<unsigned long long>(indexed_all),
            static_cast<unsigned long long>(accepted_all));
        // Each kill is expected to leave at least one pair.
        EXPECT_GE(pairs, c.kills);
    }
}

}  // namespace
