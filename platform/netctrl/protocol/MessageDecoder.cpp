/*
 * Decodes protocol messages incrementally from a byte buffer with a read position. Feed appends
 * received bytes, compacting the buffer when at least half has been consumed. Next parses the
 * header fields (magic, version, type, request id, payload length) and checks them in turn. It
 * waits until the whole payload is buffered, then decodes it into out and moves past it. Every
 * failure goes through Fail, which empties the buffer and stores an error. The error is sticky:
 * later Feed calls return false and Next returns kError.
 */
#include "platform/netctrl/protocol/MessageDecoder.h"

#include <cstdio>

#include "platform/netctrl/protocol/PayloadCodec.h"
#include "platform/netctrl/protocol/WireBytes.h"

namespace netproto {
namespace {

std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", v);
    return text;
}

}  // namespace

bool MessageDecoder::Feed(const uint8_t* data, std::size_t size_bytes) {
    if (Failed()) {
        return false;
    }
    // Caps the buffer at one largest message plus one chunk. A reader that keeps feeding without
    // calling Next fails here instead of growing memory.
    if (BufferedBytes() + size_bytes > kHeaderBytes + kMaxPayloadBytes + kFeedChunkBytes) {
        Fail("input buffered beyond one message; the reader does not drain it");
        return false;
    }
    // Drops consumed bytes only when they make up half or more of the buffer, so each byte is
    // moved a bounded number of times.
    if (read_pos_ > 0 && read_pos_ >= buffer_.size() / 2) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(read_pos_));
        read_pos_ = 0;
    }
    buffer_.insert(buffer_.end(), data, data + size_bytes);
    return true;
}

DecodeStatus MessageDecoder::Next(Message& out) {
    if (Failed()) {
        return DecodeStatus::kError;
    }
    // With too few bytes for a header, nothing is checked yet.
    if (BufferedBytes() < kHeaderBytes) {
        return DecodeStatus::kNeedMore;
    }
    ByteReader header(buffer_.data() + read_pos_, kHeaderBytes);
    const uint32_t magic = header.U32();
    const uint16_t version = header.U16();
    const uint16_t type = header.U16();
    const uint32_t request_id = header.U32();
    const uint32_t payload_bytes = header.U32();
    if (magic != kMagic) {
        return Fail("bad magic " + Hex(magic) + ", expected " + Hex(kMagic));
    }
    if (version != kVersion) {
        return Fail("unsupported protocol version " + std::to_string(version) + ", expected " +
                    std::to_string(kVersion));
    }
    PayloadBounds bounds;
    if (!BoundsOf(type, bounds)) {
        return Fail("unknown message type " + Hex(type));
    }
    const auto msg_type = static_cast<MsgType>(type);
    // accepts_, when set, limits which types this decoder takes at this point.
    if (accepts_ != nullptr && !accepts_(msg_type)) {
        return Fail("unexpected " + std::string(TypeName(msg_type)) + " message");
    }
    // The length is checked before waiting for the payload, so an oversized length fails at once
    // instead of stalling.
    if (payload_bytes < bounds.min_bytes || payload_bytes > bounds.max_bytes) {
        return Fail(std::string(TypeName(msg_type)) + " payload length " +
                    std::to_string(payload_bytes) + " outside " + std::to_string(bounds.min_bytes) +
                    ".." + std::to_string(bounds.max_bytes));
    }
    if (BufferedBytes() < kHeaderBytes + payload_bytes) {
        return DecodeStatus::kNeedMore;
    }
    std::string error;
    // Straight into out, so a frame reuses the payload buffer out already holds.
    if (!ReadPayload(msg_type, buffer_.data() + read_pos_ + kHeaderBytes, payload_bytes, out.body,
                     error)) {
        return Fail(std::string(TypeName(msg_type)) + ": " + error);
    }
    read_pos_ += kHeaderBytes + payload_bytes;
    // When everything buffered has been consumed, the buffer is reset rather than compacted later.
    if (read_pos_ == buffer_.size()) {
        buffer_.clear();
        read_pos_ = 0;
    }
    // request_id is written only on success. After a payload error out.body may already be partly
    // overwritten.
    out.request_id = request_id;
    return DecodeStatus::kMessage;
}

// Peeks at the type of a buffered header without checking magic, version or whether the type is
// known.
std::optional<MsgType> MessageDecoder::PendingType() const {
    if (Failed() || BufferedBytes() < kHeaderBytes) return std::nullopt;
    ByteReader header(buffer_.data() + read_pos_, kHeaderBytes);
    header.U32();
    header.U16();
    return static_cast<MsgType>(header.U16());
}

// Clears the buffer so that nothing after a malformed message is ever decoded.
DecodeStatus MessageDecoder::Fail(std::string error) {
    error_ = "malformed message: " + std::move(error);
    buffer_.clear();
    read_pos_ = 0;
    return DecodeStatus::kError;
}

}  // namespace netproto
