/*
 * Each slot's frame thread runs FrameLoop. While its link streams, the thread takes the queued
 * frames, copies each payload into the slot's buffer and passes it to HandleFrame. HandleFrame
 * checks the head and the sequence, then records the frame, plays audio for the current device, or
 * decodes video in its cell and draws it. Display targets are atomics that the window thread sets
 * and the frame threads read.
 */
#include <chrono>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "common/audio/AudioRoute.h"
#include "common/picture/ColourConversion.h"
#include "common/picture/PictureFormat.h"
#include "common/record/FrameGate.h"
#include "common/record/FrameHeadCheck.h"
#include "common/settings/KeptFramesText.h"
#include "common/ui/core/VideoOutput.h"
#include "liveview/manager/DvrManager.h"
#include "liveview/manager/EngineLog.h"

namespace {

// kIdlePause paces the loop while the link is not streaming; kDragPause and kSkipPause are the
// sleeps for dragging and for a one-frame skip.
constexpr auto kIdlePause = std::chrono::milliseconds(10);
constexpr auto kDragPause = std::chrono::milliseconds(100);
constexpr auto kSkipPause = std::chrono::milliseconds(100);

constexpr int kMaskBits = 32;

// Bit n of the mask stands for channel n, and channels outside 0..31 never match. Example: mask
// 0x00f0 holds channels 4..7.
bool HasChannel(int32_t channel_mask, int channel) {
    return channel >= 0 && channel < kMaskBits &&
           (static_cast<uint32_t>(channel_mask) >> channel) & 1u;
}

// A picture is used only if it covers the size that format code f gives; an unknown format fails.
bool FitsFormat(const DecodedPicture& picture, int f) {
    int width = 0;
    int height = 0;
    return FormatPictureSize(f, width, height) && Covers(picture, width, height);
}

}  // namespace

int FrameThreadProc(CDvrManager& manager, int slot) {
    manager.FrameLoop(slot);
    return 1;
}

void CDvrManager::SetDisplayTargets(CVideoGridLayout* grid, CVideoOutput* output,
                                    const ScreenRect& grid_window) {
    SetGridWindowRect(grid_window);
    // The release stores pair with the acquire loads in IsCellVisible and ShowFrame, so a reader
    // that sees the new pointers also sees the grid rectangle stored before them.
    output_.store(output, std::memory_order_release);
    grid_.store(grid, std::memory_order_release);
}

void CDvrManager::SetGridWindowRect(const ScreenRect& grid_window) {
    grid_window_[0].store(grid_window.left, std::memory_order_relaxed);
    grid_window_[1].store(grid_window.top, std::memory_order_relaxed);
    grid_window_[2].store(grid_window.right, std::memory_order_relaxed);
    grid_window_[3].store(grid_window.bottom, std::memory_order_relaxed);
}

bool CDvrManager::IsCellVisible(int cell) const {
    const CVideoGridLayout* grid = grid_.load(std::memory_order_acquire);
    return grid != nullptr && grid->IsVisible(cell);
}

// A device's frames are shown when it is the current device or when the all-devices view is on.
bool CDvrManager::Shown(int a) const { return GetCurrentDvr() == a || IsAllDvrMode() == 1; }

CDvrManager::FrameDevice CDvrManager::FrameDeviceOf(int slot, const _NET_FRAME_HEAD_& header,
                                                    bool all_dvr) const {
    FrameDevice who;
    // All fields come from one order_.Read call, so they agree with one another. In the
    // all-devices view the cell comes from the window map; otherwise the channel number is the
    // cell.
    order_.Read([&] {
        who.device = order_.DeviceOf(slot);
        who.listed = IsDevice(who.device);
        who.current = GetCurrentDvr() == who.device;
        who.channel_mask = registry_.ChannelMask(who.device);
        if (header.cType == 'V') {
            who.cell = all_dvr ? FindWindowOfChannel(MakeChannelKey(who.device, header.nChannel))
                               : header.nChannel;
        }
    });
    return who;
}

void CDvrManager::RecordFrame(int slot, const FrameDevice& who, _NET_FRAME_HEAD_& header) {
    if (!slots_.Recording(slot)) return;
    // Audio is always recorded; video is recorded only for channels in the device's mask.
    const bool wanted = header.cType == 'A' || HasChannel(who.channel_mask, header.nChannel);
    if (!wanted) return;
    // A returned stop means recording ended on a write error; its directory, error number and kept
    // frame count go into the log and the message.
    const std::optional<CDvrSlots::RecordingStop> stop = slots_.Record(slot, header);
    if (!stop) return;
    const int a = who.device;
    EngineDiag(
        spdlog::level::warn, [&] { return DiagWhere(a); },
        "recording stopped: cannot write to {} (error {}), {} frames kept", stop->directory,
        stop->error_number, stop->kept_frames);
    std::string text;
    {
        // The message is built under message_mutex_ and shown only after the lock is released.
        std::lock_guard lock(message_mutex_);
        std::string name;
        {
            _DVR_SETTINGS_ entry;
            registry_.GetDvr(a, entry);
            name = entry.show_name;
        }
        text = FillText(texts_.Text("LocalRec_Stopped"),
                        {name, WriteFailureReason(texts_, stop->directory, stop->error_number)}) +
               " " + KeptFramesText(texts_, stop->kept_frames, stop->directory);
    }
    ShowMessage(text);
}

void CDvrManager::PlayAudio(const _DVR_MACHINE_INFO_& info, int slot, const FrameDevice& who,
                            const _NET_FRAME_HEAD_& header) {
    // Sound plays only when audio is on, only for the current device, and only for the one channel
    // that the device's audio mask picks.
    if (audio_on_.load(std::memory_order_relaxed) != 1 || !who.current) return;
    if (header.nChannel != AudioChannelOfMask(static_cast<uint32_t>(info.nAudioMask))) return;
    std::lock_guard lock(audio_mutex_);
    OpenSound();
    // The block length picks stereo or mono; OpenSound opens both players once, on the first audio
    // frame played.
    CWaveOutPlayer& player = IsStereoBlock(header.nLength) ? stereo_ : mono_;
    player.Write(slots_.Payload(slot), header.nLength);
}

void CDvrManager::OpenSound() {
    if (sound_open_) return;
    stereo_.Open(2);
    mono_.Open(1);
    sound_open_ = true;
}

int CDvrManager::PrepareDecoder(int f, int cell, int32_t codec_word, int a, int channel) {
    return cells_.Prepare(a, channel, f, cell, codec_word, IsAllDvrMode() == 1, GetCurrentDvr());
}

DecodeResult CDvrManager::DecodeInCell(int slot, int a, int cell, int f, int32_t codec_word,
                                       const _NET_FRAME_HEAD_& header, DecodedPicture& decoded) {
    // If Prepare fails or the device is no longer shown, nothing is decoded and the caller treats
    // the frame as a failed decode.
    if (PrepareDecoder(f, cell, codec_word, a, header.nChannel) != 1) return DecodeResult::kFailed;
    if (!Shown(a)) return DecodeResult::kFailed;
    CVideoDecoder& decoder = cells_.Pair(cell).For(codec_word);
    const int length = static_cast<int>(header.nLength);
    const DecodeResult result =
        decoder.DecodeFrame(slots_.Payload(slot), length, slots_.Picture(slot), kPictureBytes);
    if (result == DecodeResult::kFailed) {
        slots_.Counters(slot).decode_failures.fetch_add(1, std::memory_order_relaxed);
        EngineDiag(
            spdlog::level::debug, [&] { return DiagWhere(a, header.nChannel, cell); },
            "frame {} ({} bytes) did not decode; the cell waits for a key frame", header.nFrameNo,
            length);
    }
    if (result == DecodeResult::kPicture) decoded = decoder.Decoded();
    return result;
}

int CDvrManager::FrameLoop(int slot) {
    NetCtrl& connection = slots_.Connection(slot);
    CFrameGate gate;
    std::vector<FrameQueue::Taken> frames;
    bool streaming = false;
    for (;;) {
        // Read before the checks, so that a stop or a change of the link after them ends the
        // wait below, which has no time-out.
        const uint64_t wakes = connection.PicWakes();
        if (!slots_.Running(slot)) break;
        const _DVR_MACHINE_INFO_ info = connection.GetMachineInfe();
        // When streaming stops, std::exchange lets TellStreamEnd run once. The key-frame marks are
        // cleared so that later video resumes from a key frame.
        if (info.nLinkState != kLinkStreaming) {
            if (std::exchange(streaming, false)) {
                int device = -1;
                order_.Read([&] { device = order_.DeviceOf(slot); });
                TellStreamEnd(device);
            }
            std::this_thread::sleep_for(kIdlePause);
            gate.ClearKeySeen();
            continue;
        }
        streaming = true;
        // What waits is taken at once: the receiver's lock is not taken again per frame.
        connection.TakePicBufs(frames);
        if (frames.empty()) {
            connection.WaitForPicBufOrWake(wakes);
            continue;
        }
        for (FrameQueue::Taken& frame : frames) {
            // A stop seen in the middle of a batch leaves the rest of it; RecyclePicBufs still
            // returns every taken buffer.
            if (!slots_.Running(slot)) break;
            // A payload larger than the slot's buffer is skipped rather than copied.
            if (frame.payload.size() > kPayloadBytes) continue;
            std::memcpy(slots_.Payload(slot), frame.payload.data(), frame.payload.size());
            HandleFrame(slot, info, gate, frame.head);
        }
        connection.RecyclePicBufs(frames);
    }
    return 0;
}

void CDvrManager::HandleFrame(int slot, const _DVR_MACHINE_INFO_& info, CFrameGate& gate,
                              _NET_FRAME_HEAD_& header) {
    SlotFrameCounters& counters = slots_.Counters(slot);
    const int serving = order_.DeviceOf(slot);  // for the diagnostic lines
    // A negative result drops the frame before it is counted as received.
    if (IsValidFrameHead(header) < 0) {
        counters.dropped.fetch_add(1, std::memory_order_relaxed);
        EngineDiag(
            spdlog::level::debug, [&] { return DiagWhere(serving, header.nChannel); },
            "frame dropped: a bad head (type {}, {} bytes)", static_cast<int>(header.cType),
            header.nLength);
        return;
    }
    counters.received.fetch_add(1, std::memory_order_relaxed);
    const bool video = header.cType == 'V';
    // Only video passes through the sequence gate; audio goes on unchecked.
    if (video && !gate.AcceptVideo(header)) {
        counters.dropped.fetch_add(1, std::memory_order_relaxed);
        EngineDiag(
            spdlog::level::debug, [&] { return DiagWhere(serving, header.nChannel); },
            "frame {} dropped: {}", header.nFrameNo,
            header.nChannel < 0 || header.nChannel >= CFrameGate::kChannels
                ? "a channel outside 0..15"
                : "out of sequence, the channel waits for a key frame");
        return;
    }
    const bool all_dvr = IsAllDvrMode() == 1;
    const FrameDevice who = FrameDeviceOf(slot, header, all_dvr);
    // A slot whose device was just deleted: its last frames belong to nobody.
    if (!who.listed) return;
    RecordFrame(slot, who, header);

    const int a = who.device;
    gate.NoteAllDvrMode(all_dvr);
    // A device that is not on screen still records above, then clears its key marks, so showing it
    // later starts from a key frame.
    if (!who.current && !all_dvr) {
        gate.ClearKeySeen();
        return;
    }
    if (!video) {
        PlayAudio(info, slot, who, header);
        return;
    }
    const int cell = who.cell;
    // A negative cell means the camera is in no cell of the all-devices view.
    if (cell < 0) return;
    if (!gate.PassKeyGate(cell, header.nKeyFrame == 1)) return;

    const int f = FormatCodeOf(header.nStandard, header.nSize);
    // The decoder's planes stay valid while the cell is held: the picture is drawn from
    // them unless a pause comes first.
    std::unique_lock cell_lock = cells_.Hold(cell);
    DecodedPicture decoded;
    const DecodeResult result = DecodeInCell(slot, a, cell, f, info.nCodec, header, decoded);
    if (result == DecodeResult::kFailed) {
        cell_lock.unlock();
        // Decoding goes on from the cell's next key frame.
        gate.CloseCell(cell);
        return;
    }
    counters.decoded.fetch_add(1, std::memory_order_relaxed);
    // A picture is drawn only when decoding gave a whole picture of the format's size and the
    // device is still shown.
    if (result != DecodeResult::kPicture || !FitsFormat(decoded, f) || !Shown(a)) return;
    if (IsDragging() == 1) {
        cell_lock.unlock();
        std::this_thread::sleep_for(kDragPause);
        return;
    }
    // The exchange takes the one-frame skip request, so the atomic's value of 1 is seen by one
    // frame only.
    if (skip_one_frame_.exchange(0, std::memory_order_relaxed) == 1) {
        // The pause must not hold the cell: the picture waits in the slot's own buffer.
        CopyDecodedPlanes(decoded, slots_.Picture(slot), f);
        cell_lock.unlock();
        std::this_thread::sleep_for(kSkipPause);
        int width = 0;
        int height = 0;
        FormatPictureSize(f, width, height);
        // The picture is rebuilt from the slot's copy, because the decoder's planes were released
        // with the cell.
        decoded = ContiguousPicture(slots_.Picture(slot), width, height);
    }
    // Channels outside the mask, and cells hidden in the grid, are decoded but not drawn.
    if (!HasChannel(who.channel_mask, header.nChannel) || !IsCellVisible(cell)) {
        return;
    }
    ShowFrame(decoded, f, cell);
    counters.shown.fetch_add(1, std::memory_order_relaxed);
}

DvrFrameCounts CDvrManager::GetFrameCounts(int a) const {
    // A number that names no slot gives value-initialized counts.
    return IsSlot(a) ? slots_.FrameCounts(SlotOf(a)) : DvrFrameCounts{};
}

int CDvrManager::ShowFrame(const DecodedPicture& picture, int f, int cell) {
    int width = 0;
    int height = 0;
    const CVideoGridLayout* grid = grid_.load(std::memory_order_acquire);
    CVideoOutput* output = output_.load(std::memory_order_acquire);
    // Returns 0 in every case; nothing is drawn without a known format size and both targets set.
    if (!FormatPictureSize(f, width, height) || grid == nullptr || output == nullptr) return 0;
    const VideoCell target = grid->Cell(cell);
    if (target.visible == 0) return 0;
    const ScreenRect dest = CellRect(target);
    output->DrawPlanes(dest, width, height, picture);
    return 0;
}

ScreenRect CDvrManager::CellRect(const VideoCell& target) const {
    // The cell's place is offset by the grid window's left and top: a cell at video_x 320 in a
    // window whose left is 10 starts at 330.
    const int left = grid_window_[0].load(std::memory_order_relaxed) + target.video_x;
    const int top = grid_window_[1].load(std::memory_order_relaxed) + target.video_y;
    return {left, top, left + target.video_width, top + target.video_height};
}
