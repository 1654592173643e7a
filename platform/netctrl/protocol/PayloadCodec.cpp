/*
 * Encodes and decodes message payloads, the bytes that follow the fixed header. BoundsOf gives
 * each type's smallest and largest payload length, so a header can be judged before its payload
 * arrives. CheckLimits rejects a Body whose fields would break those limits before WritePayload
 * lays it out. ReadPayload finds the Body alternative for a type, reads it with the matching Read
 * overload, then applies value checks. WritePayload and the Read overloads must keep the same
 * field order for each type, and BoundsOf must match the byte counts they write and read.
 */
#include "platform/netctrl/protocol/PayloadCodec.h"

#include <string>
#include <type_traits>

#include "platform/netctrl/protocol/WireBytes.h"

namespace netproto {
namespace {

// Room BoundsOf reserves ahead of the bytes of each text field (user name, remote path, shell
// command).
constexpr std::size_t kTextPrefix = 2;
// The RecListReply fields before its entries: the int32 result and the uint32 entry count, in the
// order WritePayload writes them.
constexpr std::size_t kRecListFixed = 8;

// The static kType is not a member of the object, so message structs with no other fields count as
// empty; they carry no payload, WritePayload writes nothing for them and ReadAs calls no Read.
template <typename T>
constexpr bool kIsEmpty = std::is_empty_v<T>;

// Formats sizes and counts for the error texts.
std::string Num(uint64_t v) { return std::to_string(v); }

}  // namespace

// Sets out to the least and greatest payload length for a raw header type and returns true. For a
// value outside MsgType it returns false and leaves out untouched. Fixed layouts get equal bounds.
// Example: Hello takes 2 + 0 + 32 = 34 up to 2 + 64 + 32 = 98 bytes, so an empty user name still
// fits.
bool BoundsOf(uint16_t type, PayloadBounds& out) {
    auto fixed = [&](std::size_t n) { out = {n, n}; };
    // The cast keeps unknown values; they match no case and reach the return false below.
    switch (static_cast<MsgType>(type)) {
        case MsgType::kLogout:
        case MsgType::kKeepAlive:
        case MsgType::kDiskQuery:
        case MsgType::kLampQuery:
        case MsgType::kLiveStop:
        case MsgType::kKeyFrame:
        case MsgType::kParaGet:
        case MsgType::kPlayStop:
        case MsgType::kUploadEnd:
            // These types have no payload, so a single byte after the header is already out of
            // bounds.
            fixed(0);
            return true;
        case MsgType::kHello:
            out = {kTextPrefix + kShareBytes, kTextPrefix + kMaxUserBytes + kShareBytes};
            return true;
        case MsgType::kChallenge:
            fixed(kShareBytes);
            return true;
        case MsgType::kLogin:
            fixed(kTagBytes);
            return true;
        case MsgType::kLoginReply:
            // The int32 result, the tag, then the machine info as its in-memory bytes.
            fixed(4 + kTagBytes + sizeof(_DVR_MACHINE_INFO_));
            return true;
        case MsgType::kAck:
            fixed(4);
            return true;
        case MsgType::kDiskReply:
            // The whole disk array is always carried, kDvrMaxDisks entries, whatever disk_count
            // says.
            fixed(4 + sizeof(_DVR_DISK_INFO_) * kDvrMaxDisks);
            return true;
        case MsgType::kLampReply:
            fixed(8);
            return true;
        case MsgType::kSetNetParam:
            fixed(12);
            return true;
        case MsgType::kLiveStart:
            fixed(8);
            return true;
        case MsgType::kFrame:
            // A frame varies with its data: at least the head, at most kMaxPayloadBytes, which is
            // the head plus kMaxFramePayloadBytes.
            out = {kFrameHeadBytes, kMaxPayloadBytes};
            return true;
        case MsgType::kCommand:
            fixed(sizeof(_NET_COMMAND_));
            return true;
        case MsgType::kParaReply:
            fixed(4 + sizeof(NET_MAC_SET_PARA));
            return true;
        case MsgType::kParaSet:
            fixed(sizeof(NET_MAC_SET_PARA));
            return true;
        case MsgType::kRecListQuery:
            fixed(8);
            return true;
        case MsgType::kRecListReply:
            // 8 fixed bytes plus up to 300 whole entries; that the bytes hold exactly count
            // entries is checked later by Read.
            out = {kRecListFixed, kRecListFixed + kMaxRecListEntries * sizeof(_QRF_FILESHOWINFO)};
            return true;
        case MsgType::kPlayStart:
            // Five 4-byte fields: start, end, channel mask, audio and fast.
            fixed(20);
            return true;
        case MsgType::kPlayEnd:
            fixed(4);
            return true;
        case MsgType::kUploadBegin:
            // At least one path byte, then the 8-byte size: from 2 + 1 + 8 = 11 up to 2 + 255 + 8
            // = 265 bytes.
            out = {kTextPrefix + 1 + 8, kTextPrefix + kMaxRemotePathBytes + 8};
            return true;
        case MsgType::kUploadChunk:
            // An empty chunk is out of bounds, and CheckLimits refuses one as well.
            out = {1, kMaxUploadChunkBytes};
            return true;
        case MsgType::kShell:
            // A command of 1 to 1024 bytes gives 3 to 1026 payload bytes.
            out = {kTextPrefix + 1, kTextPrefix + kMaxShellBytes};
            return true;
    }
    return false;
}

// True for the 20 types listed here. False for the other nine MsgType values (Challenge,
// LoginReply, Ack, DiskReply, LampReply, Frame, ParaReply, RecListReply, PlayEnd) and for any
// value outside the enum. Its signature fits MessageDecoder::TypeFilter, so it can be passed to
// SetAccepted.
bool SentByClient(MsgType type) {
    switch (type) {
        case MsgType::kHello:
        case MsgType::kLogin:
        case MsgType::kLogout:
        case MsgType::kKeepAlive:
        case MsgType::kDiskQuery:
        case MsgType::kLampQuery:
        case MsgType::kSetNetParam:
        case MsgType::kLiveStart:
        case MsgType::kLiveStop:
        case MsgType::kKeyFrame:
        case MsgType::kCommand:
        case MsgType::kParaGet:
        case MsgType::kParaSet:
        case MsgType::kRecListQuery:
        case MsgType::kPlayStart:
        case MsgType::kPlayStop:
        case MsgType::kUploadBegin:
        case MsgType::kUploadChunk:
        case MsgType::kUploadEnd:
        case MsgType::kShell:
            return true;
        default:
            return false;
    }
}

// Gives the name used in error texts, or "unknown" for a raw header value outside MsgType.
const char* TypeName(MsgType type) {
    switch (type) {
        case MsgType::kHello:
            return "Hello";
        case MsgType::kChallenge:
            return "Challenge";
        case MsgType::kLogin:
            return "Login";
        case MsgType::kLoginReply:
            return "LoginReply";
        case MsgType::kLogout:
            return "Logout";
        case MsgType::kKeepAlive:
            return "KeepAlive";
        case MsgType::kAck:
            return "Ack";
        case MsgType::kDiskQuery:
            return "DiskQuery";
        case MsgType::kDiskReply:
            return "DiskReply";
        case MsgType::kLampQuery:
            return "LampQuery";
        case MsgType::kLampReply:
            return "LampReply";
        case MsgType::kSetNetParam:
            return "SetNetParam";
        case MsgType::kLiveStart:
            return "LiveStart";
        case MsgType::kLiveStop:
            return "LiveStop";
        case MsgType::kKeyFrame:
            return "KeyFrame";
        case MsgType::kFrame:
            return "Frame";
        case MsgType::kCommand:
            return "Command";
        case MsgType::kParaGet:
            return "ParaGet";
        case MsgType::kParaReply:
            return "ParaReply";
        case MsgType::kParaSet:
            return "ParaSet";
        case MsgType::kRecListQuery:
            return "RecListQuery";
        case MsgType::kRecListReply:
            return "RecListReply";
        case MsgType::kPlayStart:
            return "PlayStart";
        case MsgType::kPlayStop:
            return "PlayStop";
        case MsgType::kPlayEnd:
            return "PlayEnd";
        case MsgType::kUploadBegin:
            return "UploadBegin";
        case MsgType::kUploadChunk:
            return "UploadChunk";
        case MsgType::kUploadEnd:
            return "UploadEnd";
        case MsgType::kShell:
            return "Shell";
    }
    return "unknown";
}

// Returns an empty string when body keeps every limit, else a description of the first limit it
// breaks. It mirrors the tests that BoundsOf and the Read overloads apply on the reading side.
// Types with only fixed-size fields need no check.
std::string CheckLimits(const Body& body) {
    if (const auto* m = std::get_if<Hello>(&body); m && m->user.size() > kMaxUserBytes) {
        return "user name of " + Num(m->user.size()) + " bytes, at most " + Num(kMaxUserBytes);
    }
    // disk_count is signed, so a negative count is refused as well as one above the array size.
    if (const auto* m = std::get_if<DiskReply>(&body);
        m && (m->disk_count < 0 || m->disk_count > kDvrMaxDisks)) {
        return "disk count " + std::to_string(m->disk_count) + " outside 0.." + Num(kDvrMaxDisks);
    }
    if (const auto* m = std::get_if<Frame>(&body)) {
        if (m->payload.size() > kMaxFramePayloadBytes) {
            return "frame payload of " + Num(m->payload.size()) + " bytes, at most " +
                   Num(kMaxFramePayloadBytes);
        }
        // The Frame reader refuses a head whose nLength differs from the bytes after it, so the
        // two must agree before sending; a 1000-byte payload needs nLength 1000.
        if (m->head.nLength != m->payload.size()) {
            return "frame head length " + Num(m->head.nLength) + " differs from payload " +
                   Num(m->payload.size());
        }
    }
    if (const auto* m = std::get_if<RecListReply>(&body);
        m && m->entries.size() > kMaxRecListEntries) {
        return "record list of " + Num(m->entries.size()) + " entries, at most " +
               Num(kMaxRecListEntries);
    }
    // An empty path is refused here and when read, unlike an empty user name in Hello.
    if (const auto* m = std::get_if<UploadBegin>(&body)) {
        if (m->remote_path.empty() || m->remote_path.size() > kMaxRemotePathBytes) {
            return "remote path of " + Num(m->remote_path.size()) + " bytes, 1.." +
                   Num(kMaxRemotePathBytes) + " allowed";
        }
        if (m->size_bytes > kMaxUploadFileBytes) {
            return "upload of " + Num(m->size_bytes) + " bytes, at most " +
                   Num(kMaxUploadFileBytes);
        }
    }
    if (const auto* m = std::get_if<UploadChunk>(&body);
        m && (m->data.empty() || m->data.size() > kMaxUploadChunkBytes)) {
        return "upload chunk of " + Num(m->data.size()) + " bytes, 1.." +
               Num(kMaxUploadChunkBytes) + " allowed";
    }
    if (const auto* m = std::get_if<Shell>(&body);
        m && (m->command.empty() || m->command.size() > kMaxShellBytes)) {
        return "shell command of " + Num(m->command.size()) + " bytes, 1.." + Num(kMaxShellBytes) +
               " allowed";
    }
    return {};
}

// Writes body's payload through a ByteWriter on out, field by field, in the order the Read
// overloads take the fields back. Integers go through I32, U32 and U64. Record structs such as the
// machine info, frame head, command and parameter block go as their in-memory bytes, so both ends
// need the same struct layout.
void WritePayload(const Body& body, std::vector<uint8_t>& out) {
    ByteWriter w(out);
    std::visit(
        [&](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (kIsEmpty<T>) {
                // no payload
            } else if constexpr (std::is_same_v<T, Hello>) {
                w.Text(m.user);
                w.Raw(m.share.data(), kShareBytes);
            } else if constexpr (std::is_same_v<T, Challenge>) {
                w.Raw(m.share.data(), kShareBytes);
            } else if constexpr (std::is_same_v<T, Login>) {
                w.Raw(m.tag.data(), kTagBytes);
            } else if constexpr (std::is_same_v<T, LoginReply>) {
                w.I32(m.result);
                w.Raw(m.tag.data(), kTagBytes);
                w.Raw(&m.info, sizeof m.info);
            } else if constexpr (std::is_same_v<T, Ack>) {
                w.I32(m.result);
            } else if constexpr (std::is_same_v<T, DiskReply>) {
                w.I32(m.disk_count);
                // All kDvrMaxDisks entries are written whatever disk_count says, which gives the
                // fixed length BoundsOf expects.
                w.Raw(m.disks, sizeof m.disks);
            } else if constexpr (std::is_same_v<T, LampReply>) {
                w.I32(m.lamp_low);
                w.I32(m.lamp_high);
            } else if constexpr (std::is_same_v<T, SetNetParam>) {
                w.I32(m.rate);
                w.I32(m.fps);
                w.I32(m.reserved);
            } else if constexpr (std::is_same_v<T, LiveStart>) {
                w.U32(m.channel_mask);
                w.I32(m.send_audio);
            } else if constexpr (std::is_same_v<T, Frame>) {
                // head.nLength is written as the caller set it; CheckLimits requires it to equal
                // payload.size().
                w.Raw(&m.head, sizeof m.head);
                w.Raw(m.payload.data(), m.payload.size());
            } else if constexpr (std::is_same_v<T, Command>) {
                w.Raw(&m.command, sizeof m.command);
            } else if constexpr (std::is_same_v<T, ParaReply>) {
                w.I32(m.result);
                w.Raw(&m.para, sizeof m.para);
            } else if constexpr (std::is_same_v<T, ParaSet>) {
                w.Raw(&m.para, sizeof m.para);
            } else if constexpr (std::is_same_v<T, RecListQuery>) {
                w.I32(m.day_key);
                w.I32(m.page);
            } else if constexpr (std::is_same_v<T, RecListReply>) {
                w.I32(m.result);
                // The count goes ahead of the entries so the reader can test it against the bytes
                // that remain; CheckLimits holds it to 300, so the cast cannot truncate.
                w.U32(static_cast<uint32_t>(m.entries.size()));
                w.Raw(m.entries.data(), m.entries.size() * sizeof(_QRF_FILESHOWINFO));
            } else if constexpr (std::is_same_v<T, PlayStart>) {
                w.I32(m.start_s);
                w.I32(m.end_s);
                w.U32(m.channel_mask);
                w.I32(m.audio);
                w.I32(m.fast);
            } else if constexpr (std::is_same_v<T, PlayEnd>) {
                w.U32(m.play_request_id);
            } else if constexpr (std::is_same_v<T, UploadBegin>) {
                w.Text(m.remote_path);
                w.U64(m.size_bytes);
            } else if constexpr (std::is_same_v<T, UploadChunk>) {
                w.Raw(m.data.data(), m.data.size());
            } else if constexpr (std::is_same_v<T, Shell>) {
                w.Text(m.command);
            } else {
                // The condition depends on T, so it fires only when a Body alternative with fields
                // has no branch above; each new message type needs its layout added here.
                static_assert(sizeof(T) == 0, "payload layout missing");
            }
        },
        body);
}

namespace {

// Reads the payload of T; returns an error text or empty.
std::string Read(ByteReader& r, Hello& m) {
    // Text fails for a user name over kMaxUserBytes or a payload too short; the share follows the
    // name bytes.
    if (!r.Text(m.user, kMaxUserBytes)) {
        return "user name longer than " + Num(kMaxUserBytes) + " bytes or truncated";
    }
    r.Raw(m.share.data(), kShareBytes);
    return {};
}
std::string Read(ByteReader& r, Challenge& m) {
    // The fixed-field readers test nothing themselves: a short payload is caught by ReadAs's
    // r.Ok() test, and an overlong one by its trailing-byte test.
    r.Raw(m.share.data(), kShareBytes);
    return {};
}
std::string Read(ByteReader& r, Login& m) {
    r.Raw(m.tag.data(), kTagBytes);
    return {};
}
std::string Read(ByteReader& r, LoginReply& m) {
    m.result = r.I32();
    r.Raw(m.tag.data(), kTagBytes);
    r.Raw(&m.info, sizeof m.info);
    return {};
}
std::string Read(ByteReader& r, Ack& m) {
    m.result = r.I32();
    return {};
}
std::string Read(ByteReader& r, DiskReply& m) {
    // disk_count is range-checked in ReadPayload, after the whole body has been read.
    m.disk_count = r.I32();
    r.Raw(m.disks, sizeof m.disks);
    return {};
}
std::string Read(ByteReader& r, LampReply& m) {
    m.lamp_low = r.I32();
    m.lamp_high = r.I32();
    return {};
}
std::string Read(ByteReader& r, SetNetParam& m) {
    m.rate = r.I32();
    m.fps = r.I32();
    m.reserved = r.I32();
    return {};
}
std::string Read(ByteReader& r, LiveStart& m) {
    m.channel_mask = r.U32();
    m.send_audio = r.I32();
    return {};
}
std::string Read(ByteReader& r, Frame& m) {
    r.Raw(&m.head, sizeof m.head);
    // The head's length must equal every byte left after it. Example: a 1036-byte payload leaves
    // 1000 bytes after the 36-byte head, so nLength must be 1000.
    if (m.head.nLength != r.Left()) {
        return "frame head length " + Num(m.head.nLength) + " differs from payload " +
               Num(r.Left());
    }
    const std::size_t size_bytes = r.Left();
    // Span gives the remaining bytes in place, and assign copies them into payload, which may be
    // holding the previous frame's buffer (see ReadAs).
    const uint8_t* p = r.Span(size_bytes);
    m.payload.assign(p, p + size_bytes);
    return {};
}
std::string Read(ByteReader& r, Command& m) {
    r.Raw(&m.command, sizeof m.command);
    return {};
}
std::string Read(ByteReader& r, ParaReply& m) {
    m.result = r.I32();
    r.Raw(&m.para, sizeof m.para);
    return {};
}
std::string Read(ByteReader& r, ParaSet& m) {
    r.Raw(&m.para, sizeof m.para);
    return {};
}
std::string Read(ByteReader& r, RecListQuery& m) {
    m.day_key = r.I32();
    m.page = r.I32();
    return {};
}
std::string Read(ByteReader& r, RecListReply& m) {
    m.result = r.I32();
    const uint32_t count = r.U32();
    // The count is bounded first, so count * sizeof(_QRF_FILESHOWINFO) stays small when it is
    // compared below.
    if (count > kMaxRecListEntries) {
        return "record list of " + Num(count) + " entries, at most " + Num(kMaxRecListEntries);
    }
    // The entries must fill the rest exactly; count 2 needs exactly 2 * sizeof(_QRF_FILESHOWINFO)
    // bytes after the 8 fixed ones.
    if (r.Left() != count * sizeof(_QRF_FILESHOWINFO)) {
        return "record list of " + Num(count) + " entries in " + Num(r.Left()) + " bytes";
    }
    m.entries.resize(count);
    r.Raw(m.entries.data(), count * sizeof(_QRF_FILESHOWINFO));
    return {};
}
std::string Read(ByteReader& r, PlayStart& m) {
    m.start_s = r.I32();
    m.end_s = r.I32();
    m.channel_mask = r.U32();
    m.audio = r.I32();
    m.fast = r.I32();
    return {};
}
std::string Read(ByteReader& r, PlayEnd& m) {
    m.play_request_id = r.U32();
    return {};
}
std::string Read(ByteReader& r, UploadBegin& m) {
    // An empty path is refused even when the payload is long enough.
    if (!r.Text(m.remote_path, kMaxRemotePathBytes) || m.remote_path.empty()) {
        return "remote path empty, longer than " + Num(kMaxRemotePathBytes) + " bytes or truncated";
    }
    // size_bytes is bounded by ReadPayload after this returns.
    m.size_bytes = r.U64();
    return {};
}
std::string Read(ByteReader& r, UploadChunk& m) {
    // The chunk is every byte left; BoundsOf gives 1 to kMaxUploadChunkBytes for this type.
    const std::size_t size_bytes = r.Left();
    const uint8_t* p = r.Span(size_bytes);
    m.data.assign(p, p + size_bytes);
    return {};
}
std::string Read(ByteReader& r, Shell& m) {
    // The command takes the whole rest of the payload.
    if (!r.Text(m.command, kMaxShellBytes) || m.command.empty()) {
        return "shell command empty, longer than " + Num(kMaxShellBytes) + " bytes or truncated";
    }
    return {};
}

// Reads one message of type T from r into out, and replaces out only on success; on failure error
// holds the reason. After the type's own Read, r must still be Ok and fully used, so a short or
// overlong payload fails even for types whose Read checks nothing.
template <typename T>
bool ReadAs(ByteReader& r, Body& out, std::string& error) {
    T m{};
    if constexpr (std::is_same_v<T, Frame>) {
        // A frame is read into the payload buffer that the previous frame left behind.
        if (auto* previous = std::get_if<Frame>(&out)) {
            // After this move the Frame still in out has no payload, even if the read then fails
            // and out is left as it is.
            m.payload = std::move(previous->payload);
        }
    }
    // Empty types have no Read overload, so the call is dropped at compile time; their payload
    // must be empty, and the trailing-byte test below enforces that.
    if constexpr (!kIsEmpty<T>) {
        error = Read(r, m);
        if (!error.empty()) {
            return false;
        }
    }
    if (!r.Ok()) {
        error = std::string(TypeName(T::kType)) + " payload truncated";
        return false;
    }
    if (r.Left() != 0) {
        error =
            std::string(TypeName(T::kType)) + " payload has " + Num(r.Left()) + " trailing bytes";
        return false;
    }
    out = std::move(m);
    return true;
}

// Walks the Body alternatives at compile time, starting at index I, and reads with the first whose
// kType equals type. Example: kAck is alternative 6, so it is found on the seventh comparison. A
// type that matches none ends at I == variant_size with "unknown message type".
template <std::size_t I = 0>
bool ReadIndexed(MsgType type, ByteReader& r, Body& out, std::string& error) {
    if constexpr (I == std::variant_size_v<Body>) {
        error = "unknown message type";
        return false;
    } else {
        using T = std::variant_alternative_t<I, Body>;
        if (T::kType == type) {
            return ReadAs<T>(r, out, error);
        }
        return ReadIndexed<I + 1>(type, r, out, error);
    }
}

}  // namespace

// Decodes size_bytes at data as a payload of the given type into out. After the structural read it
// applies the value checks that lengths cannot express: disk_count in range, and an announced
// upload size no greater than kMaxUploadFileBytes. When one of these fails, out already holds the
// decoded body, so callers must go by the return value.
bool ReadPayload(MsgType type, const uint8_t* data, std::size_t size_bytes, Body& out,
                 std::string& error) {
    ByteReader r(data, size_bytes);
    if (!ReadIndexed(type, r, out, error)) {
        return false;
    }
    if (auto* reply = std::get_if<DiskReply>(&out);
        reply && (reply->disk_count < 0 || reply->disk_count > kDvrMaxDisks)) {
        error =
            "disk count " + std::to_string(reply->disk_count) + " outside 0.." + Num(kDvrMaxDisks);
        return false;
    }
    if (auto* begin = std::get_if<UploadBegin>(&out);
        begin && begin->size_bytes > kMaxUploadFileBytes) {
        error =
            "upload of " + Num(begin->size_bytes) + " bytes, at most " + Num(kMaxUploadFileBytes);
        return false;
    }
    return true;
}

}  // namespace netproto
