/*
 * Runs the 64 device slots' runtime. The constructor builds one NetCtrl per slot, all sharing the
 * same timeouts and link opener. A slot starts in three steps: its payload and picture buffers are
 * allocated, from the injected allocator or else the zeroed heap; its connection's network layer
 * is started; and a frame thread named after the slot is launched to run the shared body. Stopping
 * runs the other way round. Every run flag is cleared, the picture waiters are woken and the
 * threads are joined; only then are the connections stopped and the buffers freed. Start, stop and
 * the frame thread's Record all take the slot's record mutex, so a close never lands inside a
 * write.
 */
#include "liveview/manager/DvrSlots.h"

#include <pthread.h>

#include <new>
#include <string>
#include <system_error>
#include <utility>

CDvrSlots::CDvrSlots(const NetTimeouts& net_timeouts, BufferAllocator allocate_buffer,
                     FrameBody body, NetCtrl::LinkOpener open_link)
    : allocate_buffer_(std::move(allocate_buffer)),
      body_(std::move(body)),
      connections_([&]<std::size_t... I>(std::index_sequence<I...>) {
          return std::array<NetCtrl, kMaxDvrs>{((void)I, NetCtrl(net_timeouts, {}, open_link))...};
      }(std::make_index_sequence<kMaxDvrs>())) {}

CDvrSlots::~CDvrSlots() { StopFrameThreads(); }

std::unique_ptr<uint8_t[]> CDvrSlots::AllocateBuffer(std::size_t size_bytes) const {
    if (allocate_buffer_) return allocate_buffer_(size_bytes);
    // The nothrow form gives null instead of throwing when memory runs out, and the trailing ()
    // zeroes the buffer, as BufferAllocator promises.
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size_bytes]());
}

bool CDvrSlots::AllocateBuffers(int a) {
    Slot& slot = slots_[a];
    // The old ones go first: a slot never holds two sets at once.
    slot.picture.reset();
    slot.payload.reset();
    slot.picture = AllocateBuffer(kPictureBytes);
    // The payload is tried only when the picture was had; on failure the picture stays until the
    // next call or StopAll frees it.
    if (slot.picture) slot.payload = AllocateBuffer(kPayloadBytes);
    return slot.picture && slot.payload;
}

bool CDvrSlots::StartNetwork(int a) { return connections_[a].InitNetWork() >= 0; }

bool CDvrSlots::Launch(int a) {
    Slot& slot = slots_[a];
    // The flag is raised before the thread exists, so the body's first Running(a) check sees 1.
    slot.running.store(1, std::memory_order_relaxed);
    try {
        slot.thread = std::thread([this, a] {
            const std::string name = "frame-" + std::to_string(a);
            ::pthread_setname_np(::pthread_self(), name.c_str());
            body_(a);
        });
    } catch (const std::system_error&) {
        slot.running.store(0, std::memory_order_relaxed);
        return false;
    }
    return true;
}

void CDvrSlots::StopFrameThreads() {
    // Stays set after the joins; only ResumeStarts clears it.
    stopping_.store(true, std::memory_order_relaxed);
    for (int a = 0; a < kMaxDvrs; ++a) {
        slots_[a].running.store(0, std::memory_order_relaxed);
        connections_[a].WakePicWaiters();
    }
    for (Slot& slot : slots_) {
        // Slots never launched, or already joined, are skipped, so StopAll followed by the
        // destructor joins nothing twice.
        if (slot.thread.joinable()) slot.thread.join();
    }
}

void CDvrSlots::StopConnections() {
    for (NetCtrl& connection : connections_)
        connection.StopNetWork();
}

void CDvrSlots::AbortCalls() {
    for (NetCtrl& connection : connections_)
        connection.AbortCalls();
}

void CDvrSlots::StopAll() {
    StopFrameThreads();
    StopConnections();
    // The buffers are freed only after every join, because until then a frame thread may still be
    // copying into them.
    for (Slot& slot : slots_) {
        slot.payload.reset();
        slot.picture.reset();
    }
}

DvrFrameCounts CDvrSlots::FrameCounts(int a) const {
    const SlotFrameCounters& counters = slots_[a].counters;
    return {counters.received.load(std::memory_order_relaxed),
            counters.decoded.load(std::memory_order_relaxed),
            counters.shown.load(std::memory_order_relaxed),
            counters.dropped.load(std::memory_order_relaxed),
            counters.decode_failures.load(std::memory_order_relaxed)};
}

void CDvrSlots::StartRecording(int a) {
    Slot& slot = slots_[a];
    std::lock_guard lock(slot.record_mutex);
    // The count restarts only when no recording ran, so starting a running one keeps its count.
    if (slot.recording.load(std::memory_order_relaxed) != 1) slot.recorded_frames = 0;
    slot.recording.store(1, std::memory_order_relaxed);
}

bool CDvrSlots::StopRecording(int a) {
    Slot& slot = slots_[a];
    std::lock_guard lock(slot.record_mutex);
    // The flag drops before the close under the mutex, so Record either finished its write or sees
    // 0.
    if (slot.recording.load(std::memory_order_relaxed) != 1) return false;
    slot.recording.store(0, std::memory_order_relaxed);
    slot.recorder.Close();
    return true;
}

void CDvrSlots::SetRecordDirectory(const std::string& directory) {
    for (Slot& slot : slots_)
        slot.recorder.SetDirectory(directory);
}

std::optional<CDvrSlots::RecordingStop> CDvrSlots::Record(int a, _NET_FRAME_HEAD_& header) {
    Slot& slot = slots_[a];
    std::lock_guard lock(slot.record_mutex);
    if (slot.recording.load(std::memory_order_relaxed) != 1) return std::nullopt;
    if (slot.recorder.WriteFrame(&header, slot.payload.get()) == 1) {
        ++slot.recorded_frames;
        return std::nullopt;
    }
    // A frame that fails the head check is just left out, and the recording goes on.
    if (CQmxFile::CheckFrameHead(header) != 1) return std::nullopt;
    // Every further frame would fail the same way and leave an empty pair behind.
    slot.recording.store(0, std::memory_order_relaxed);
    slot.recorder.Close();
    // The count comes from recorded_frames, so it holds only the frames whose writes succeeded.
    return RecordingStop{slot.recorder.ErrorNumber(), slot.recorded_frames,
                         slot.recorder.Directory()};
}
