#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/records/NetFrameHead.h"

// The frames the kill test's writer writes: each payload starts with its frame's number and
// length and goes on in a pattern of that number, so a checker finds every payload in a data
// file without the index, and tells a payload from zeros or another frame's bytes.
inline constexpr uint32_t kKillFrameLeastBytes = 16;

inline _NET_FRAME_HEAD_ KillFrameHead(int32_t frame, uint32_t length_bytes) {
    _NET_FRAME_HEAD_ head{};
    head.nLength = length_bytes;
    head.cType = frame % 7 == 6 ? 'A' : 'V';
    head.nChannel = frame % 4;
    head.nKeyFrame = frame % 50 == 0 ? 1 : 0;
    head.nTime = 1706745599;
    head.nFrameNo = frame;
    return head;
}

inline uint8_t KillFrameByte(int32_t frame, uint32_t at) {
    return static_cast<uint8_t>((static_cast<uint32_t>(frame) * 131u + at * 7u) % 251u + 1u);
}

inline void KillFramePayload(const _NET_FRAME_HEAD_& head, std::vector<uint8_t>* payload) {
    payload->resize(head.nLength);
    std::memcpy(payload->data(), &head.nFrameNo, 4);
    std::memcpy(payload->data() + 4, &head.nLength, 4);
    for (uint32_t at = 8; at < head.nLength; ++at)
        (*payload)[at] = KillFrameByte(head.nFrameNo, at);
}

// True when the bytes are the first bytes of frame's payload of length_bytes.
inline bool IsKillFramePrefix(const uint8_t* bytes, std::size_t size, int32_t frame,
                              uint32_t length_bytes) {
    _NET_FRAME_HEAD_ head{};
    head.nFrameNo = frame;
    head.nLength = length_bytes;
    std::vector<uint8_t> expected;
    KillFramePayload(head, &expected);
    return size <= expected.size() && std::memcmp(bytes, expected.data(), size) == 0;
}
