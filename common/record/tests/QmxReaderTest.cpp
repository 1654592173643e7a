/*
 * Tests the read side of CQmxFile against index and data pairs built by hand. WritePair writes a
 * 56-byte index head, then one 36-byte record per frame into pair.qmx, and puts the payloads back
 * to back in pair.qmd. Each test opens the pair with OpenForRead and drives ReadFrame,
 * SelectChannel, SeekPercent and the progress and seek queries. ReadFrame returns the payload
 * length for a frame, 0 at the end, -20 when the payload cannot be read and -30 for an invalid
 * record. Every payload is built from its frame number, so a read can be checked against its head
 * alone.
 */
#include "common/record/QmxFile.h"
#include "common/record/tests/RecordFolder.h"

namespace {

// Fixture for these tests: RecordFolderTest supplies folder_, where each test's pair is written.
class QmxReader : public RecordFolderTest {
protected:
    // Writes a pair by hand: the records with offsets of back-to-back payloads.
    std::string WritePair(std::vector<_NET_FRAME_HEAD_> records, size_t extra_index_bytes = 0) {
        // Both files are opened and truncated again on each call, so a later WritePair in the same
        // test replaces the pair.
        const std::string index_path = (folder_ / "pair.qmx").string();
        std::ofstream index(index_path, std::ios::binary);
        std::ofstream data(folder_ / "pair.qmd", std::ios::binary);
        // The index head is 56 zero bytes; the 56 + 36 x n sizes used below follow from it.
        const std::vector<char> head(56, 0);
        index.write(head.data(), head.size());
        uint32_t offset = 0;
        for (size_t k = 0; k < records.size(); ++k) {
            records[k].nOffset = offset;
            records[k].nFrameNo = static_cast<int32_t>(k);  // tells records apart
            index.write(reinterpret_cast<const char*>(&records[k]), sizeof records[k]);
            // An 'X' record gets no payload and does not advance the offset, so the next record's
            // offset equals its own.
            const uint32_t length = records[k].cType == 'X' ? 0 : records[k].nLength;
            // The bytes depend on the record's position, which is also its frame number, so
            // ReadAllFrames can rebuild them from the head it gets back.
            const auto payload = Payload(length, static_cast<int>(k));
            data.write(reinterpret_cast<const char*>(payload.data()), payload.size());
            offset += length;
        }
        // Zero bytes after the last record make a partial record, or pad the index to a size the
        // reader needs.
        const std::vector<char> tail(extra_index_bytes, 0);
        index.write(tail.data(), tail.size());
        return index_path;
    }

    // Reads until the end; the frame numbers of the records returned.
    static std::vector<int> ReadAllFrames(CQmxFile& reader, std::vector<int>* results = nullptr) {
        // The buffer has room for the largest valid frame, so no read fails for lack of space.
        std::vector<int> frames;
        std::vector<uint8_t> payload(kMaxRecordedFrameBytes);
        // The guard bounds the loop at 1000 reads, so a reader that never returns 0 cannot hang
        // the test.
        for (int guard = 0; guard < 1000; ++guard) {
            _NET_FRAME_HEAD_ head{};
            const int result = reader.ReadFrame(&head, payload.data(), payload.size());
            if (results != nullptr) {
                results->push_back(result);
            }
            // 0 marks the end; negative results are recorded but skipped, and reading goes on past
            // them.
            if (result == 0) {
                break;
            }
            if (result > 0) {
                EXPECT_EQ(std::vector<uint8_t>(payload.begin(), payload.begin() + result),
                          Payload(head.nLength, head.nFrameNo));
                frames.push_back(head.nFrameNo);
            }
        }
        return frames;
    }

    // Lengths cycle 10..16 (k % 7), and every tenth record, 0, 10, 20 and so on, is a key frame.
    std::vector<_NET_FRAME_HEAD_> Records(int count) {
        std::vector<_NET_FRAME_HEAD_> records;
        for (int k = 0; k < count; ++k) {
            records.push_back(Head('V', 0, 10 + k % 7, 0, k % 10 == 0));
        }
        return records;
    }
};

// The index has to hold at least 300 bytes, and the data file has to exist.
TEST_F(QmxReader, IndexNeedsThreeHundredBytes) {
    CQmxFile reader;
    // A missing index gives -1.
    EXPECT_EQ(reader.OpenForRead((folder_ / "none.qmx").string()), -1);
    // 56 + 6 x 36 = 272; 27 more bytes make 299, 28 make 300.
    EXPECT_EQ(reader.OpenForRead(WritePair(Records(6), 27)), -1);
    // Six records take 272 bytes, so 28 more reach the 300-byte minimum.
    EXPECT_EQ(reader.OpenForRead(WritePair(Records(6), 28)), 1);
    EXPECT_EQ(reader.RecordCount(), 6);  // the partial record is ignored
    EXPECT_EQ(ReadAllFrames(reader), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    std::filesystem::remove(folder_ / "pair.qmd");
    // With the data file removed, the same complete index no longer opens.
    EXPECT_EQ(reader.OpenForRead((folder_ / "pair.qmx").string()), -1);
}

// Channel counts cover only channels 0..15, and audio does not count: channels 3 and 5 get two
// frames each, for a total of 4.
TEST_F(QmxReader, ScanCountsOnlyTheSixteenChannels) {
    std::vector<_NET_FRAME_HEAD_> records = Records(8);
    records[0].nChannel = 5;
    records[1].nChannel = 3;
    records[2].nChannel = 3;
    records[3].nChannel = 16;  // beyond the tables
    records[4].nChannel = -2;  // likewise
    records[5].cType = 'A';
    records[5].nChannel = 0;        // audio marks no channel
    records[6].nChannel = 1000000;  // far beyond
    records[7].nChannel = 5;
    CQmxFile reader;
    ASSERT_EQ(reader.OpenForRead(WritePair(records)), 1);
    // Channels 3 and 5 are present and the current channel starts at 3.
    EXPECT_EQ(reader.CurrentChannel(), 3);
    EXPECT_EQ(reader.ChannelFrames(3), 2);
    EXPECT_EQ(reader.ChannelFrames(5), 2);
    EXPECT_FALSE(reader.ChannelPresent(0));
    EXPECT_TRUE(reader.AudioPresent());
    int total = 0;
    for (int channel = 0; channel < 16; ++channel) {
        total += reader.ChannelFrames(channel);
    }
    EXPECT_EQ(total, 4);

    CQmxFile audio_only;
    std::vector<_NET_FRAME_HEAD_> audio(7, Head('A', 0, 5));
    ASSERT_EQ(audio_only.OpenForRead(WritePair(audio)), 1);
    // With no video at all, the current channel is 15.
    EXPECT_EQ(audio_only.CurrentChannel(), 15);
}

// Records 1, 4 and 6 are on channel 2, record 5 is audio on channel 9, and the rest are on channel
// 0.
TEST_F(QmxReader, SelectedChannelSkipsOtherVideoButNotAudio) {
    std::vector<_NET_FRAME_HEAD_> records = Records(8);
    for (int k : {1, 4, 6}) {
        records[k].nChannel = 2;
    }
    records[5].cType = 'A';
    records[5].nChannel = 9;
    CQmxFile reader;
    ASSERT_EQ(reader.OpenForRead(WritePair(records)), 1);
    // SelectChannel numbers channels from 1, so 4 asks for channel 3, which has no frames.
    EXPECT_EQ(reader.SelectChannel(4), -1);  // not present: nothing changes
    EXPECT_EQ(reader.SelectChannel(0), -1);
    EXPECT_EQ(reader.SelectChannel(17), -1);
    EXPECT_EQ(reader.CurrentChannel(), 0);
    // 3 selects channel 2.
    EXPECT_EQ(reader.SelectChannel(3), 1);
    EXPECT_EQ(reader.CurrentChannel(), 2);
    // Only channel 2's video is read, but the audio record 5 still comes through.
    EXPECT_EQ(ReadAllFrames(reader), (std::vector<int>{1, 4, 5, 6}));
    EXPECT_EQ(reader.GetProgress(), 100);

    // Reopening the same pair for the second part of this test.
    ASSERT_EQ(reader.OpenForRead((folder_ / "pair.qmx").string()), 1);
    reader.SelectChannel(3);
    // -1 returns -1, yet it takes effect: all eight records are read afterwards.
    EXPECT_EQ(reader.SelectChannel(-1), -1);  // back to all channels
    EXPECT_EQ(ReadAllFrames(reader).size(), 8u);
}

// Record 2 has an invalid type, record 4 is one byte too long, and record 7's channel lies outside
// 0..15.
TEST_F(QmxReader, InvalidRecordsAreSkippedWithMinusThirty) {
    std::vector<_NET_FRAME_HEAD_> records = Records(8);
    records[2].cType = 'X';
    records[4].nLength = kMaxRecordedFrameBytes + 1;
    records[7].nChannel = 16;  // the last one
    CQmxFile reader;
    ASSERT_EQ(reader.OpenForRead(WritePair(records)), 1);
    std::vector<int> results;
    EXPECT_EQ(ReadAllFrames(reader, &results), (std::vector<int>{0, 1, 3, 5, 6}));
    // Each result is a length (10 + k % 7) or -30. Invalid record 7, the last one, gets no result
    // of its own: the read after record 6 returns 0.
    EXPECT_EQ(results, (std::vector<int>{10, 11, -30, 13, -30, 15, 16, 0}));
    // The largest valid length passes, and channel 15 is still in range.
    EXPECT_EQ(CQmxFile::CheckFrameHead(Head('A', 15, kMaxRecordedFrameBytes)), 1);
    EXPECT_EQ(CQmxFile::CheckFrameHead(Head('V', -1, 1)), -30);
}

// A read that fails with -20 does not move on, so the next read retries the same record.
TEST_F(QmxReader, PayloadThatCannotBeReadGivesMinusTwentyAndStays) {
    std::vector<_NET_FRAME_HEAD_> records = Records(7);
    CQmxFile reader;
    const std::string path = WritePair(records);
    // 26 bytes hold records 0 and 1 whole (10 + 11), but only 5 of record 2's 12.
    std::filesystem::resize_file(folder_ / "pair.qmd", 10 + 11 + 5);  // record 2 is cut short
    ASSERT_EQ(reader.OpenForRead(path), 1);
    std::vector<uint8_t> payload(64);
    _NET_FRAME_HEAD_ head;
    EXPECT_EQ(reader.ReadFrame(&head, payload.data(), payload.size()), 10);
    // An 11-byte payload does not fit a 5-byte buffer. Record 1 stays current, so the next read
    // returns it.
    EXPECT_EQ(reader.ReadFrame(&head, payload.data(), 5), -20);  // does not fit the buffer
    EXPECT_EQ(reader.ReadFrame(&head, payload.data(), payload.size()), 11);
    EXPECT_EQ(reader.ReadFrame(&head, payload.data(), payload.size()), -20);
    EXPECT_EQ(reader.ReadFrame(&head, payload.data(), payload.size()), -20);
    // Two of seven records were consumed: 200 / 7 = 28.
    EXPECT_EQ(reader.GetProgress(), 2 * 100 / 7);
}

// 200 records with key frames every 10.
TEST_F(QmxReader, SeekUsesSinglePrecisionPercentAndKeyFrames) {
    CQmxFile reader;
    EXPECT_EQ(reader.GetProgress(), 0);  // nothing open
    ASSERT_EQ(reader.OpenForRead(WritePair(Records(200))), 1);
    // Reading resumes at the key frame before the target, and progress is 90 * 100 / 200 = 45.
    reader.SeekPercent(50);  // record 99, key frames every 10 records: 90
    EXPECT_EQ(reader.GetProgress(), 45);
    EXPECT_EQ(reader.IsSeekTargetReached(), 0);
    std::vector<uint8_t> payload(64);
    _NET_FRAME_HEAD_ head;
    // The target counts as reached after the record just before it, 98, has been read.
    for (int k = 90; k < 99; ++k) {
        ASSERT_GT(reader.ReadFrame(&head, payload.data(), payload.size()), 0);
        EXPECT_EQ(head.nFrameNo, k);
        EXPECT_EQ(reader.IsSeekTargetReached(), k == 98 ? 1 : 0) << k;
    }
    EXPECT_EQ(reader.IsSeekTargetReached(), 0);  // forgotten once reached

    reader.SeekPercent(0);
    EXPECT_EQ(reader.GetProgress(), 0);
    // Seeking to 0 lands on key frame 0 with the target already reached.
    EXPECT_EQ(reader.IsSeekTargetReached(), 1);
    reader.SeekPercent(100);
    ASSERT_GT(reader.ReadFrame(&head, payload.data(), payload.size()), 0);
    // 100% seeks to record 199, whose nearest key frame back is 190.
    EXPECT_EQ(head.nFrameNo, 190);
    reader.SeekPercent(1e9);  // held to the last record
    ASSERT_GT(reader.ReadFrame(&head, payload.data(), payload.size()), 0);
    EXPECT_EQ(head.nFrameNo, 190);
}

// Key frames are records 0, 3 and 10, and record 10 is the only one on channel 1.
TEST_F(QmxReader, SeekWithAChannelFindsThatChannelsKeyFrame) {
    std::vector<_NET_FRAME_HEAD_> records = Records(20);
    records[10].nChannel = 1;  // the key frame at 10 belongs to another channel
    records[3].nKeyFrame = 1;
    CQmxFile reader;
    ASSERT_EQ(reader.OpenForRead(WritePair(records)), 1);
    reader.SeekPercent(75);  // record 14
    std::vector<uint8_t> payload(64);
    _NET_FRAME_HEAD_ head;
    ASSERT_GT(reader.ReadFrame(&head, payload.data(), payload.size()), 0);
    // With all channels, the key frame at 10 is taken whatever its channel.
    EXPECT_EQ(head.nFrameNo, 10);
    ASSERT_EQ(reader.SelectChannel(2), 1);  // channel 1
    reader.SeekPercent(75);
    ASSERT_GT(reader.ReadFrame(&head, payload.data(), payload.size()), 0);
    EXPECT_EQ(head.nFrameNo, 10);
    ASSERT_EQ(reader.SelectChannel(1), 1);  // channel 0
    reader.SeekPercent(75);
    ASSERT_GT(reader.ReadFrame(&head, payload.data(), payload.size()), 0);
    // For channel 0 the search skips record 10 and goes back to record 3.
    EXPECT_EQ(head.nFrameNo, 3);
}

// What a crash or a cut leaves: the reader takes every whole record the files hold and stops,
// without reading past the data file's end, at the first record whose payload is not there.
TEST_F(QmxReader, PairsLeftByACrashReadToTheirLastWholeFrame) {
    // Records 0..7 hold 10..16, 10 bytes: payloads end at 10, 21, 33, 46, 60, 75, 91, 101.
    const struct {
        // Label for SCOPED_TRACE.
        const char* what;
        // Records written; payloads end where the comment above says.
        int records;
        std::size_t index_tail_bytes;  // of a record cut short
        long index_bytes;              // -1: as written
        long data_bytes;               // -1: all payloads
        uint32_t last_offset;          // 0: as written
        // Expected OpenForRead result.
        int opened;
        // Frame numbers expected from the first reads, in order.
        std::vector<int> frames;
        std::vector<int> results_after;  // once the frames are read; repeated reads give them too
    } cases[] = {
        {"the index cut in its last record", 8, 20, -1, -1, 0, 1, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 0}},
        {"the data cut before the last two payloads",
         8,
         0,
         -1,
         75,
         0,
         1,
         {0, 1, 2, 3, 4, 5},
         {-20, -20}},
        {"the data cut inside the last payload",
         8,
         35,
         -1,
         100,
         0,
         1,
         {0, 1, 2, 3, 4, 5, 6},
         {-20, -20}},
        {"the last record pointing far past the data",
         8,
         0,
         -1,
         -1,
         0xFFFFFFF0u,
         1,
         {0, 1, 2, 3, 4, 5, 6},
         {-20, -20}},
        {"an empty data file", 8, 0, -1, 0, 0, 1, {}, {-20, -20}},
        {"an empty index", 8, 0, 0, -1, 0, -1, {}, {0}},
        {"the index head alone", 0, 0, -1, 0, 0, -1, {}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rewrites the whole pair, so the cases do not affect each other.
        const std::string path = WritePair(Records(c.records), c.index_tail_bytes);
        // A size of 0 empties the index entirely.
        if (c.index_bytes >= 0) std::filesystem::resize_file(path, c.index_bytes);
        if (c.data_bytes >= 0) std::filesystem::resize_file(folder_ / "pair.qmd", c.data_bytes);
        if (c.last_offset != 0) {
            std::fstream index(path, std::ios::binary | std::ios::in | std::ios::out);
            // The last record starts at 56 + 36 * (records - 1); its nOffset sits 16 bytes in, at
            // 324 for 8 records.
            index.seekp(56 + 36 * (c.records - 1) + 16);
            index.write(reinterpret_cast<const char*>(&c.last_offset), 4);
        }
        CQmxFile reader;
        // An index of the head alone (56 bytes) or an empty index stays under the 300-byte minimum
        // and gives -1.
        ASSERT_EQ(reader.OpenForRead(path), c.opened);
        if (c.opened == 1) {
            EXPECT_EQ(reader.RecordCount(), c.records);
        }
        // The buffer is filled with 0xEE, so bytes a read did not write would fail the payload
        // check.
        std::vector<uint8_t> payload(kMaxRecordedFrameBytes, 0xEE);
        std::vector<int> frames;
        _NET_FRAME_HEAD_ head{};
        for (std::size_t k = 0; k < c.frames.size(); ++k) {
            const int result = reader.ReadFrame(&head, payload.data(), payload.size());
            // A whole frame returns exactly its nLength.
            ASSERT_EQ(result, static_cast<int>(head.nLength)) << k;
            EXPECT_EQ(std::vector<uint8_t>(payload.begin(), payload.begin() + result),
                      Payload(head.nLength, head.nFrameNo));
            frames.push_back(head.nFrameNo);
        }
        EXPECT_EQ(frames, c.frames);
        std::vector<int> results_after;
        for (std::size_t k = 0; k < c.results_after.size(); ++k) {
            results_after.push_back(reader.ReadFrame(&head, payload.data(), payload.size()));
        }
        EXPECT_EQ(results_after, c.results_after);
        if (c.opened == 1) {
            // Progress is records read over records held; for example, 6 of 8 gives 75.
            EXPECT_EQ(reader.GetProgress(), static_cast<int>(100 * c.frames.size() / c.records));
        }
    }
}

}  // namespace
