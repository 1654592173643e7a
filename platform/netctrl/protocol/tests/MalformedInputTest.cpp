/*
 * Builds raw wire messages by hand, with each header field and the header length set apart from
 * the payload, and checks that the decoder answers each fault with kError and an error text
 * containing the given words. The header tests feed only the sixteen header bytes, so each fault
 * must be caught from the header alone. The payload tests give payloads whose sizes pass and whose
 * contents contradict themselves. The last two tests show the decoder waiting on a short message,
 * then staying failed with an empty buffer after an error, and refusing a feed larger than one
 * message plus a chunk.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/netctrl/protocol/MessageDecoder.h"
#include "platform/netctrl/protocol/MessageEncoder.h"

using namespace netproto;

namespace {

// The defaults give the current magic and version and request id 1; each test sets type itself.
struct Raw {
    uint32_t magic = kMagic;
    uint16_t version = kVersion;
    uint16_t type = 0;
    uint32_t request_id = 1;
    std::vector<uint8_t> payload;
    // At -1 the header carries the payload's real size; any value of 0 or more is written as
    // given.
    int64_t length_override = -1;  // a header length that differs from the payload

    // The fields go at offsets 0, 4, 6, 8 and 12 in host byte order, so the result matches the
    // little-endian wire only on a little-endian host.
    std::vector<uint8_t> Bytes() const {
        // The vector starts with kHeaderBytes zeroed bytes for the memcpy calls below to write
        // into, and the payload is appended after them.
        std::vector<uint8_t> out(kHeaderBytes);
        const uint32_t length = length_override >= 0 ? static_cast<uint32_t>(length_override)
                                                     : static_cast<uint32_t>(payload.size());
        std::memcpy(out.data(), &magic, 4);
        std::memcpy(out.data() + 4, &version, 2);
        std::memcpy(out.data() + 6, &type, 2);
        std::memcpy(out.data() + 8, &request_id, 4);
        std::memcpy(out.data() + 12, &length, 4);
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    }
};

template <typename T>
void Put(std::vector<uint8_t>& out, T v) {
    // Appends the raw bytes of v in host order, as the decoder would read the fixed fields of a
    // payload.
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

// Feeds bytes and returns the decoder's verdict on the first message.
DecodeStatus Decode(const std::vector<uint8_t>& bytes, std::string& error) {
    MessageDecoder decoder;
    Message out;
    // Feed's result is ignored because some faults fail at Feed; the verdict is read from Next
    // either way.
    decoder.Feed(bytes.data(), bytes.size());
    const DecodeStatus status = decoder.Next(out);
    error = decoder.Error();
    return status;
}

// Matching a substring lets each case pin only the telling part of the error text, such as the
// offending value.
void ExpectRejected(const Raw& raw, const std::string& words) {
    std::string error;
    EXPECT_EQ(Decode(raw.Bytes(), error), DecodeStatus::kError);
    EXPECT_NE(error.find(words), std::string::npos) << error;
}

// The payload is zero-filled, kFrameHeadBytes plus payload_bytes long, with the head's first
// 32-bit field set to head_length, so the head can claim a size other than what follows.
std::vector<uint8_t> FramePayload(uint32_t head_length, std::size_t payload_bytes) {
    std::vector<uint8_t> p(kFrameHeadBytes + payload_bytes);
    std::memcpy(p.data(), &head_length, 4);
    return p;
}

}  // namespace

TEST(MalformedInput, HeaderFaultsAreRejectedBeforeThePayloadArrives) {
    Raw bad_magic;
    bad_magic.magic = 0x12345678;
    bad_magic.type = static_cast<uint16_t>(MsgType::kHello);
    ExpectRejected(bad_magic, "bad magic 0x12345678");

    Raw bad_version;
    bad_version.version = 2;
    bad_version.type = static_cast<uint16_t>(MsgType::kHello);
    ExpectRejected(bad_version, "unsupported protocol version 2");

    Raw unknown;
    unknown.type = 0x0999;
    ExpectRejected(unknown, "unknown message type 0x00000999");

    // Only the header is fed: the huge length is refused without waiting for 4 GB.
    Raw huge;
    huge.type = static_cast<uint16_t>(MsgType::kFrame);
    huge.length_override = 0xFFFFFFFF;
    // Both bounds show in the text: 36 is the smallest Frame payload, the head alone.
    ExpectRejected(huge, "Frame payload length 4294967295 outside 36..786468");

    Raw oversize_frame;
    oversize_frame.type = static_cast<uint16_t>(MsgType::kFrame);
    oversize_frame.length_override = kMaxPayloadBytes + 1;
    ExpectRejected(oversize_frame, "outside 36..786468");

    Raw short_ack;
    short_ack.type = static_cast<uint16_t>(MsgType::kAck);
    short_ack.payload = {1, 2, 3};
    // Ack has a fixed 4-byte payload, so its range is 4..4 and three bytes are refused.
    ExpectRejected(short_ack, "Ack payload length 3 outside 4..4");

    Raw long_login;
    long_login.type = static_cast<uint16_t>(MsgType::kLogin);
    // Login must be exactly kTagBytes long, 64 bytes as the golden Login row shows.
    long_login.payload.assign(kTagBytes + 1, 0);
    ExpectRejected(long_login, "Login payload length 65");
}

TEST(MalformedInput, PayloadFaultsAreRejected) {
    Raw frame;
    frame.type = static_cast<uint16_t>(MsgType::kFrame);
    // The head claims 100 bytes while 99 follow it.
    frame.payload = FramePayload(100, 99);
    ExpectRejected(frame, "frame head length 100 differs from payload 99");

    Raw list;
    list.type = static_cast<uint16_t>(MsgType::kRecListReply);
    // The payload is a 32-bit result and then a 32-bit entry count. No entries follow, so a count
    // of 301 has to be refused before any entry size is checked.
    Put<int32_t>(list.payload, 1);
    Put<uint32_t>(list.payload, 301);
    ExpectRejected(list, "record list of 301 entries, at most 300");

    Raw list_mismatch;
    list_mismatch.type = static_cast<uint16_t>(MsgType::kRecListReply);
    Put<int32_t>(list_mismatch.payload, 1);
    Put<uint32_t>(list_mismatch.payload, 2);
    // Room is left for one 92-byte entry after the 8 bytes of result and count, while the count
    // claims two.
    list_mismatch.payload.resize(8 + 92);
    ExpectRejected(list_mismatch, "record list of 2 entries in 92 bytes");

    Raw disks;
    disks.type = static_cast<uint16_t>(MsgType::kDiskReply);
    Put<int32_t>(disks.payload, 9);
    // 4 + 8 × 24 bytes is the full payload for eight disks, so only the count of 9 is wrong.
    disks.payload.resize(4 + 8 * 24);
    ExpectRejected(disks, "disk count 9 outside 0..8");

    Raw login;  // the user name claims more bytes than the payload holds
    login.type = static_cast<uint16_t>(MsgType::kHello);
    // Hello is a 16-bit name length, the name, then the share. A length of 60 with only 16 +
    // kShareBytes bytes after it leaves no room for both.
    Put<uint16_t>(login.payload, 60);
    login.payload.resize(2 + kShareBytes + 16);
    ExpectRejected(login, "user name");

    Raw login_long;
    login_long.type = static_cast<uint16_t>(MsgType::kHello);
    Put<uint16_t>(login_long.payload, 65);
    // The payload stops one byte short of a 65-byte name plus the share.
    login_long.payload.resize(2 + 65 + kShareBytes - 1);
    ExpectRejected(login_long, "user name");

    Raw login_trailing;
    login_trailing.type = static_cast<uint16_t>(MsgType::kHello);
    Put<uint16_t>(login_trailing.payload, 1);
    // A one-byte name and the share leave 5 bytes over, and the text counts them.
    login_trailing.payload.resize(2 + 1 + kShareBytes + 5);
    ExpectRejected(login_trailing, "5 trailing bytes");

    Raw upload;
    upload.type = static_cast<uint16_t>(MsgType::kUploadBegin);
    Put<uint16_t>(upload.payload, 1);
    upload.payload.push_back('/');
    // UploadBegin is a 16-bit path length, the path, then a 64-bit size. The size 67108865 in the
    // text is one over the limit.
    Put<uint64_t>(upload.payload, kMaxUploadFileBytes + 1);
    ExpectRejected(upload, "upload of 67108865 bytes");

    Raw shell;
    shell.type = static_cast<uint16_t>(MsgType::kShell);
    // A zero command length is refused as empty even though a byte follows it.
    Put<uint16_t>(shell.payload, 0);
    shell.payload.push_back('x');
    ExpectRejected(shell, "shell command empty");
}

TEST(MalformedInput, TruncatedMessageWaitsThenFailsStaysFailed) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodeMessage({5, PlayStart{1, 2, 3, 0, 1}}, bytes, error));
    MessageDecoder decoder;
    Message out;
    // All but the last byte are fed, so Next must wait with kNeedMore and leave the decoder not
    // failed.
    decoder.Feed(bytes.data(), bytes.size() - 1);
    EXPECT_EQ(decoder.Next(out), DecodeStatus::kNeedMore);
    EXPECT_FALSE(decoder.Failed());

    // The garbage is a full header long, so the decoder can judge it instead of waiting; its magic
    // starts DE AD and the rest is zero.
    const uint8_t garbage[kHeaderBytes] = {0xDE, 0xAD};
    decoder.Feed(bytes.data() + bytes.size() - 1, 1);
    decoder.Feed(garbage, sizeof garbage);
    // The first Next completes the PlayStart; only the second one reaches the bad header.
    EXPECT_EQ(decoder.Next(out), DecodeStatus::kMessage);
    EXPECT_EQ(decoder.Next(out), DecodeStatus::kError);
    // A failed link is closed; later bytes are not accepted even when well formed.
    EXPECT_FALSE(decoder.Feed(bytes.data(), bytes.size()));
    EXPECT_EQ(decoder.Next(out), DecodeStatus::kError);
    // After a failure the buffer is emptied, so nothing held remains.
    EXPECT_EQ(decoder.BufferedBytes(), 0u);
}

TEST(MalformedInput, FeedBeyondOneMessageIsRefused) {
    // A valid header announcing a maximal frame, then more bytes than the frame holds: the
    // decoder buffers at most one message plus a chunk.
    Raw frame;
    frame.type = static_cast<uint16_t>(MsgType::kFrame);
    frame.length_override = kMaxPayloadBytes;
    MessageDecoder decoder;
    Message out;
    const auto header = frame.Bytes();
    ASSERT_TRUE(decoder.Feed(header.data(), header.size()));
    EXPECT_EQ(decoder.Next(out), DecodeStatus::kNeedMore);
    // With the 16-byte header already buffered, this brings the total to one maximal message plus
    // kFeedChunkBytes plus one byte, one byte over the bound. Feed refuses it and marks the
    // decoder failed.
    const std::vector<uint8_t> flood(kMaxPayloadBytes + MessageDecoder::kFeedChunkBytes + 1);
    EXPECT_FALSE(decoder.Feed(flood.data(), flood.size()));
    EXPECT_TRUE(decoder.Failed());
}
