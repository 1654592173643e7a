// The wire as docs/protocol.md writes it ("Byte examples"), byte for byte: the client and the
// recorder share one encoder and decoder, so only a table written from the document catches a
// field in the wrong place or of the wrong width on both sides at once.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/netctrl/protocol/MessageDecoder.h"
#include "platform/netctrl/protocol/MessageEncoder.h"
#include "platform/netctrl/protocol/PayloadCodec.h"

using namespace netproto;

namespace {

// Hex as the document writes it: groups of hex digits, 00*n for n zero bytes, and n..m for the
// 32-bit integers n to m.
std::vector<uint8_t> Bytes(const std::string& text) {
    std::vector<uint8_t> out;
    std::istringstream in(text);
    std::string group;
    // Groups are split on whitespace, so spaces in the table only aid reading and never change the
    // bytes.
    while (in >> group) {
        // A range group is decimal, and each value is written as four little-endian bytes: "1..3"
        // gives 01000000 02000000 03000000, twelve bytes.
        if (const auto dots = group.find(".."); dots != std::string::npos) {
            for (uint32_t n = std::stoul(group.substr(0, dots));
                 n <= std::stoul(group.substr(dots + 2)); ++n) {
                // The shifts 0, 8, 16 and 24 take the low byte first, which makes each value
                // little-endian whatever the host order is.
                for (int shift = 0; shift < 32; shift += 8) {
                    out.push_back(static_cast<uint8_t>(n >> shift));
                }
            }
            continue;
        }
        // The byte before the star is hex and the count after it is decimal: "00*60" gives sixty
        // zero bytes.
        if (const auto star = group.find('*'); star != std::string::npos) {
            out.insert(out.end(), std::stoul(group.substr(star + 1)),
                       static_cast<uint8_t>(std::stoul(group.substr(0, star), nullptr, 16)));
            continue;
        }
        // Plain groups are read two hex digits at a time, and a lone last digit is dropped by the
        // i + 1 bound.
        for (std::size_t i = 0; i + 1 < group.size(); i += 2) {
            out.push_back(static_cast<uint8_t>(std::stoul(group.substr(i, 2), nullptr, 16)));
        }
    }
    return out;
}

// Fills every byte with first, first + 1 and so on, wrapping past 255 through the cast: as the
// Challenge row shows, Counting<Share>(32) gives 0x20 through 0x3f.
template <typename Array>
Array Counting(uint8_t first) {
    Array a{};
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = static_cast<uint8_t>(first + i);
    }
    return a;
}

// A record of 32-bit fields holding first, first + 1, ... in order: a field read from or
// written to another's place shows.
template <typename Record>
Record CountingFields(int32_t first) {
    // The record must be a whole number of 32-bit fields, or the loop would leave its tail unset.
    // The LoginReply row's "1..56", for example, expects 56 fields counting up from 1.
    static_assert(sizeof(Record) % sizeof(int32_t) == 0);
    Record record;
    for (std::size_t i = 0; i < sizeof(Record) / sizeof(int32_t); ++i) {
        const int32_t value = first + static_cast<int32_t>(i);
        // memcpy writes each field into the raw bytes, which avoids any cast of the record to
        // int32_t.
        std::memcpy(reinterpret_cast<char*>(&record) + i * sizeof value, &value, sizeof value);
    }
    return record;
}

// The record's fields in order, so that a mismatch names the field's place.
template <typename Record>
std::vector<int32_t> Fields(const Record& record) {
    // Returning a vector lets EXPECT_EQ print both lists when they differ, so the index of the
    // first differing value gives the field's place.
    constexpr std::size_t kBytes = sizeof(Record);
    std::vector<int32_t> fields(kBytes / sizeof(int32_t));
    std::memcpy(fields.data(), &record, kBytes);
    return fields;
}

// All kDvrMaxDisks entries are filled as one counting run, so numbering continues across disks.
// The row gives count 08000000, then "1..48": six fields, or 24 bytes, per disk. The payload is 4
// + 8 × 24 = 196 bytes, which is 0xc4.
DiskReply EveryDisk() {
    DiskReply reply;
    reply.disk_count = kDvrMaxDisks;
    const auto disks = CountingFields<std::array<_DVR_DISK_INFO_, kDvrMaxDisks>>(1);
    std::memcpy(reply.disks, disks.data(), sizeof reply.disks);
    return reply;
}

// The decoded record fields of the messages whose records the table fills, field by field.
void ExpectSameRecords(const Body& decoded, const Body& expected) {
    // Only bodies that carry opaque records are compared here; the other bodies are checked by
    // encoding the decoded message again. std::get throws if decoded holds another alternative,
    // and gtest reports that throw as a failure.
    if (const auto* e = std::get_if<LoginReply>(&expected)) {
        const auto& d = std::get<LoginReply>(decoded);
        EXPECT_EQ(d.result, e->result);
        EXPECT_EQ(d.tag, e->tag);
        EXPECT_EQ(Fields(d.info), Fields(e->info));
    } else if (const auto* e = std::get_if<DiskReply>(&expected)) {
        const auto& d = std::get<DiskReply>(decoded);
        EXPECT_EQ(d.disk_count, e->disk_count);
        EXPECT_EQ(Fields(d.disks), Fields(e->disks));
    } else if (const auto* e = std::get_if<ParaReply>(&expected)) {
        const auto& d = std::get<ParaReply>(decoded);
        EXPECT_EQ(d.result, e->result);
        EXPECT_EQ(Fields(d.para), Fields(e->para));
    } else if (const auto* e = std::get_if<ParaSet>(&expected)) {
        EXPECT_EQ(Fields(std::get<ParaSet>(decoded).para), Fields(e->para));
    }
}

// nLength is 4 to match the four payload bytes. nTime 0x5f5e1000 appears in the row as 00105e5f.
// The payload length 0x28 = 40 is the 36-byte head plus those four bytes.
Frame OneFrame() {
    Frame frame;
    frame.head.nLength = 4;
    frame.head.nKeyFrame = 1;
    frame.head.nTime = 0x5f5e1000;
    frame.head.cType = 'V';
    frame.head.nChannel = 3;
    frame.head.nSize = 2;
    frame.payload = {0, 0, 0, 1};
    return frame;
}

// The row holds 4 bytes of result, 4 bytes of count 1, and one 92-byte entry: 32 written bytes and
// then 00*60. That is 100 bytes, 0x64. The times 1000 and 2000 show as e8030000 and d0070000.
RecListReply OneRecord() {
    RecListReply reply;
    reply.result = 1;
    _QRF_FILESHOWINFO entry{};
    entry.nChannelMask = 0x0f;
    entry.nStartTime = 1000;
    entry.nEndTime = 2000;
    reply.entries.push_back(entry);
    return reply;
}

// name labels failures through SCOPED_TRACE, and bytes is text in the form that Bytes parses.
struct Golden {
    const char* name;
    Message message;
    const char* bytes;
};

}  // namespace

TEST(GoldenBytes, EveryMessageTypeEncodesAndDecodesAsDocumented) {
    // Each row starts with the 16-byte header: magic 44565250, version 0300, a 16-bit type, a
    // 32-bit request id and a 32-bit payload length, all little-endian. In the Ack row, for
    // example, id 0x01020304 appears as 04030201 and the length is 04000000.
    const std::vector<Golden> table = {
        {"Hello",
         {1, Hello{"admin", Counting<Share>(0)}},
         "44565250 0300 0100 01000000 27000000 050061646d696e "
         "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"},
        {"Challenge",
         {1, Challenge{Counting<Share>(32)}},
         "44565250 0300 0200 01000000 20000000 "
         "202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f"},
        {"Login",
         {2, Login{Counting<Tag>(64)}},
         "44565250 0300 0300 02000000 40000000 "
         "404142434445464748494a4b4c4d4e4f505152535455565758595a5b5c5d5e5f"
         "606162636465666768696a6b6c6d6e6f707172737475767778797a7b7c7d7e7f"},
        {"LoginReply",
         {2, LoginReply{0, Counting<Tag>(128), CountingFields<_DVR_MACHINE_INFO_>(1)}},
         "44565250 0300 0400 02000000 24010000 00000000 "
         "808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f"
         "a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7b8b9babbbcbdbebf "
         "1..56"},
        {"Logout", {3, Logout{}}, "44565250 0300 0500 03000000 00000000"},
        {"KeepAlive", {4, KeepAlive{}}, "44565250 0300 0600 04000000 00000000"},
        {"Ack", {0x01020304, Ack{-2}}, "44565250 0300 0700 04030201 04000000 feffffff"},
        {"DiskQuery", {5, DiskQuery{}}, "44565250 0300 1000 05000000 00000000"},
        {"DiskReply", {5, EveryDisk()}, "44565250 0300 1100 05000000 c4000000 08000000 1..48"},
        {"LampQuery", {6, LampQuery{}}, "44565250 0300 1200 06000000 00000000"},
        {"LampReply",
         {6, LampReply{0x21, 0x03}},
         "44565250 0300 1300 06000000 08000000 2100000003000000"},
        {"SetNetParam",
         {7, SetNetParam{3, 25, 0}},
         "44565250 0300 1400 07000000 0c000000 030000001900000000000000"},
        {"LiveStart",
         {8, LiveStart{0xffff, 1}},
         "44565250 0300 2000 08000000 08000000 ffff0000 01000000"},
        {"LiveStop", {9, LiveStop{}}, "44565250 0300 2100 09000000 00000000"},
        {"KeyFrame", {10, KeyFrame{}}, "44565250 0300 2200 0a000000 00000000"},
        {"Frame",
         {0, OneFrame()},
         "44565250 0300 2300 00000000 28000000 "
         "040000000100000000105e5f0000000000000000560000000300000000020000 "
         "00000000 00000001"},
        {"Command",
         {11, Command{_NET_COMMAND_{1, 2, 3, 1, 0}}},
         "44565250 0300 3000 0b000000 14000000 "
         "0100000002000000030000000100000000000000"},
        {"ParaGet", {12, ParaGet{}}, "44565250 0300 3100 0c000000 00000000"},
        {"ParaReply",
         {12, ParaReply{0, CountingFields<NET_MAC_SET_PARA>(1)}},
         "44565250 0300 3200 0c000000 08030000 00000000 1..193"},
        {"ParaSet",
         {13, ParaSet{CountingFields<NET_MAC_SET_PARA>(1)}},
         "44565250 0300 3300 0d000000 04030000 1..193"},
        {"RecListQuery",
         {14, RecListQuery{1090707, 0}},
         "44565250 0300 4000 0e000000 08000000 93a4100000000000"},
        {"RecListReply",
         {14, OneRecord()},
         "44565250 0300 4100 0e000000 64000000 01000000 01000000 "
         "0000000000000000000000000f0000000000000000000000e8030000d0070000 "
         "00*60"},
        {"PlayStart",
         {15, PlayStart{3600, 7200, 3, 1, 0}},
         "44565250 0300 4200 0f000000 14000000 100e0000201c0000 03000000 "
         "0100000000000000"},
        {"PlayStop", {16, PlayStop{}}, "44565250 0300 4300 10000000 00000000"},
        {"PlayEnd", {0, PlayEnd{15}}, "44565250 0300 4400 00000000 04000000 0f000000"},
        {"UploadBegin",
         {17, UploadBegin{"/mnt/mtd/app", 5}},
         "44565250 0300 5000 11000000 16000000 "
         "0c002f6d6e742f6d74642f617070 0500000000000000"},
        {"UploadChunk",
         {18, UploadChunk{{'h', 'e', 'l', 'l', 'o'}}},
         "44565250 0300 5100 12000000 05000000 68656c6c6f"},
        {"UploadEnd", {19, UploadEnd{}}, "44565250 0300 5200 13000000 00000000"},
        {"Shell", {20, Shell{"reboot"}}, "44565250 0300 5300 14000000 08000000 06007265626f6f74"},
    };
    // Collects each row's type so that the check after the loop fails when a Body alternative has
    // no row.
    std::set<MsgType> covered;
    for (const Golden& g : table) {
        SCOPED_TRACE(g.name);
        const std::vector<uint8_t> expected = Bytes(g.bytes);
        std::vector<uint8_t> encoded;
        std::string error;
        // An ASSERT inside the loop stops the whole test at the first row the encoder refuses.
        ASSERT_TRUE(EncodeMessage(g.message, encoded, error)) << error;
        EXPECT_EQ(encoded, expected);

        // The decoder reads the documented bytes back into the same fields: encoding what it
        // read gives the bytes again, and the type and request id are the table's.
        MessageDecoder decoder;
        Message decoded;
        // The decoder gets the table's bytes, not the encoder's output, so decoding is checked
        // against the document even when the encoding row failed.
        ASSERT_TRUE(decoder.Feed(expected.data(), expected.size())) << decoder.Error();
        ASSERT_EQ(decoder.Next(decoded), DecodeStatus::kMessage) << decoder.Error();
        EXPECT_EQ(TypeOf(decoded.body), TypeOf(g.message.body));
        EXPECT_EQ(decoded.request_id, g.message.request_id);
        ExpectSameRecords(decoded.body, g.message.body);
        std::vector<uint8_t> again;
        // Encoding the decoded message again checks the fields that ExpectSameRecords does not
        // compare.
        ASSERT_TRUE(EncodeMessage(decoded, again, error)) << error;
        EXPECT_EQ(again, expected);
        covered.insert(TypeOf(g.message.body));
    }
    // With one row per alternative, the count of distinct types seen must equal the number of Body
    // alternatives.
    EXPECT_EQ(covered.size(), std::variant_size_v<Body>) << "a message type without bytes";
}
