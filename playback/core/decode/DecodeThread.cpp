/*
 * Runs the playback window's decode worker. StartDecodeThread allocates the frame and picture
 * buffers, opens every channel's decoders and the network layer, and starts a thread that calls
 * Pass until StopDecodeThread clears run_. Each pass reads the connection's state record first.
 * Without a streaming link it only waits and closes the key-frame gates; in backup mode it drains
 * every waiting frame into the backup in one batch. Otherwise it takes one frame and lets the
 * backup take it, plays it as audio, or decodes it as video, optionally stamps the channel name
 * into a copy, and draws it into its pane. State from other threads comes through PlaybackShared's
 * atomics and grid_.
 */
#include "playback/core/decode/DecodeThread.h"

#include <chrono>
#include <new>
#include <system_error>

#include "common/audio/AudioRoute.h"
#include "common/audio/WaveOutPlayer.h"
#include "common/picture/ColourConversion.h"
#include "common/picture/PictureFormat.h"
#include "common/record/QmxFile.h"
#include "common/ui/core/VideoGridLayout.h"
#include "common/ui/core/VideoOutput.h"
#include "platform/diag/DiagLog.h"
#include "platform/netctrl/NetCtrl.h"
#include "platform/records/DvrMachineInfo.h"
#include "playback/core/backup/BackupWriter.h"
#include "playback/core/decode/ChannelNameOverlay.h"
#include "playback/core/decode/PlaybackShared.h"

namespace {

// The decode path's lines in the diagnostic log (module "playback").
spdlog::logger& PlaybackLog() {
    // A function-local static is initialised once, and safely even if two threads get here first,
    // so the module's logger is looked up only on the first call.
    static spdlog::logger& log = diag::Log("playback");
    return log;
}

// Compared with the state record's nTypeCode in Pass: a type code of 1004 is drawn as decoded,
// while 999 gets the channel name stamped in.
constexpr int kOverlayTypeCodes = 1000;  // recorders below it leave the names to the client

// The nothrow form yields nullptr instead of throwing std::bad_alloc, so StartDecodeThread can
// test both pointers and report -1.
std::uint8_t* NewBuffer(std::size_t bytes) { return new (std::nothrow) std::uint8_t[bytes]; }

void Pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Standard and size code are read as signed bytes.
int FormatCode(const _NET_FRAME_HEAD_& header) {
    // A byte holding 255 reaches FormatCodeOf as -1, not as 255.
    return FormatCodeOf(static_cast<std::int8_t>(header.nStandard),
                        static_cast<std::int8_t>(header.nSize));
}

}  // namespace

CDecodeThread::CDecodeThread(const Targets& targets)
    : connection_(targets.connection),
      shared_(targets.shared),
      backup_(targets.backup),
      stereo_(targets.stereo),
      mono_(targets.mono),
      overlay_(targets.overlay),
      output_(targets.output) {}

// Destroying a std::thread that is still joinable calls std::terminate, so a running worker is
// stopped and joined first.
CDecodeThread::~CDecodeThread() {
    if (thread_.joinable()) StopDecodeThread();
}

void CDecodeThread::SetGrid(const CVideoGridLayout* grid) {
    // The release store pairs with the acquire load in ShowFrame, so the worker sees the grid's
    // contents as they were before this call.
    grid_.store(grid, std::memory_order_release);
}

void CDecodeThread::SetSpeedSink(TextSink sink) { speed_sink_ = std::move(sink); }

// Every decoder starts at the full 720 x 576 size; ReopenDecoder later sizes each one to the
// format its frames announce. Any failure, whether allocation, InitNetWork or thread start, falls
// through to the cleanup at the end.
int CDecodeThread::StartDecodeThread() {
    picture_.reset(NewBuffer(kPictureBytes));
    raw_.reset(NewBuffer(kMaxFramePayloadBytes));
    if (picture_ && raw_) {
        for (CDecoderPair& decoders : decoders_)
            decoders.OpenBoth(kFullWidth, kFullHeight576);
        if (connection_.InitNetWork() >= 0) {
            connection_.ResetNetWork();
            // Running before the thread exists, so a stop right after the start cannot be
            // overtaken by the thread's own start.
            run_.store(1, std::memory_order_relaxed);
            try {
                thread_ = std::thread([this] { DecodeLoop(); });
                return 1;
            } catch (const std::system_error&) {
                // std::thread throws std::system_error when no thread can be started; clearing
                // run_ keeps Running() from reporting a worker that never ran.
                run_.store(0, std::memory_order_relaxed);
            }
        }
    }
    // StopNetWork is called even when InitNetWork itself failed.
    Release();
    connection_.StopNetWork();
    return -1;
}

// run_ is cleared before the join, so the loop ends after the pass in progress. The buffers are
// freed only after the join, because the worker writes into raw_ and picture_ until then.
int CDecodeThread::StopDecodeThread() {
    connection_.StopNetWork();
    run_.store(0, std::memory_order_relaxed);
    if (thread_.joinable()) thread_.join();
    Release();
    return 1;
}

void CDecodeThread::Release() {
    picture_.reset();
    raw_.reset();
}

int CDecodeThread::DecodeLoop() {
    // run_ is read once per pass, so a stop takes effect only when Pass returns.
    while (run_.load(std::memory_order_relaxed) == 1) {
        Pass();
    }
    return 1;
}

void CDecodeThread::Pass() {
    // The record is read again on every pass; its link state, audio mask, codec word and type code
    // steer the rest of the pass.
    const _DVR_MACHINE_INFO_ info = connection_.GetMachineInfe();
    if (info.nLinkState != kLinkStreaming) {
        // Idle until the next look, or until the frames of a starting stream arrive; frames
        // left from a stream that ended wait for the next look as before.
        if (connection_.IsHavePicBuf() > 0) {
            Pause(kIdlePause_ms);
        } else {
            connection_.WaitForPicBuf(kIdlePause_ms);
        }
        // Every channel's gate is closed while no stream runs; key_frame_flags.Pass decides from
        // each frame's key-frame bit when a channel's video is let through again.
        ClearKeyFrameFlags();
        return;
    }
    // In backup mode no single frame is taken here; frames go in batches through PassToBackup.
    if (backup_.BackupMode()) {
        PassToBackup();
        return;
    }
    if (connection_.IsHavePicBuf() <= 0) {
        // The pause ends as soon as a frame arrives.
        connection_.WaitForPicBuf(kIdlePause_ms);
        return;
    }
    // GetRawPicBuf fills the member header_ and raw_, which holds at most kMaxFramePayloadBytes.
    _NET_FRAME_HEAD_& header = header_;
    if (connection_.GetRawPicBuf(reinterpret_cast<char*>(&header),
                                 reinterpret_cast<char*>(raw_.get())) < 0) {
        return;
    }
    const bool video = header.cType == 'V';
    // The play time is stored before the head check, so a refused video frame still moves it.
    if (video) shared_.play_time.store(header.nTime, std::memory_order_relaxed);
    if (CheckFrameHead(header) < 0) {
        PlaybackLog().debug("channel {}: frame {} ({} bytes) refused by the frame-head check",
                            header.nChannel, header.nFrameNo, header.nLength);
        return;
    }
    const int channel = header.nChannel;
    // A change of size code between video frames closes every key-frame gate, as a dropped link
    // does. The first frame is compared with the initial value of 2.
    if (video && header.nSize != last_size_code_) {
        last_size_code_ = header.nSize;
        ClearKeyFrameFlags();
    }

    const std::uint32_t mask = static_cast<std::uint32_t>(shared_.channel_mask.load());
    // CheckFrameHead has limited the channel to 0..15, so the shift stays inside 32 bits and
    // decoders_[channel] stays in range. Audio is always wanted. A mask of 0b0101 wants the video
    // of channels 0 and 2 only.
    const bool wanted = !video || (mask >> channel & 1u) != 0;
    // When the backup returns a value it has taken the frame, and the pass ends after the speed
    // line; otherwise the frame is played here.
    if (const auto received = backup_.Take(header, raw_.get(), wanted)) {
        if (const auto text = speed_.ShowSpeed(*received); text && speed_sink_) {
            speed_sink_(*text);
        }
        return;
    }
    if (!video) {
        // Audio ignores the channel mask; the audio mask only chooses between the stereo and mono
        // players.
        PlayAudio(header, static_cast<std::uint32_t>(info.nAudioMask));
        return;
    }

    int pane = PaneOfChannel(channel);
    // A channel shown in no row falls back to its own number as pane. For example, channel 6 uses
    // pane 6, which ShowFrame draws only if the grid reports it visible.
    if (pane < 0) pane = channel;
    // Frames are dropped until the channel's gate lets them through.
    if (!shared_.key_frame_flags.Pass(channel, header.nKeyFrame == 1)) return;

    const int format_code = FormatCode(header);
    // The decoder is resized before the frame reaches it, so it decodes at the size the header's
    // format announces.
    ReopenDecoder(format_code, channel, info.nCodec);
    DecodedPicture decoded;
    if (!Decode(header, channel, info.nCodec, decoded)) return;
    if (info.nTypeCode < kOverlayTypeCodes) {
        // The name is stamped into a copy: the decoder keeps its planes as references.
        CopyDecodedPlanes(decoded, picture_.get(), format_code);
        overlay_.DrawChannelName(picture_.get(), format_code, channel);
        // decoded_width_ and decoded_height_ were set by Decode for this frame, so the rebuilt
        // picture describes picture_ at the format's size.
        decoded = ContiguousPicture(picture_.get(), decoded_width_, decoded_height_);
    }

    // While the window is dragged the decoded picture is discarded and the worker sleeps 200 ms.
    if (shared_.window_drag.load(std::memory_order_relaxed) == 1) {
        Pause(kDragPause_ms);
        return;
    }
    // The frame has already gone through the decoder, so in other play states the decoder still
    // sees every frame even though nothing is drawn.
    if (shared_.play_state.load(std::memory_order_relaxed) != PlaybackShared::kPlayStateShowing) {
        return;
    }
    ShowFrame(decoded, format_code, pane);
}

// A backup takes every waiting frame at once, straight from the connection's buffers: the
// receiver's lock is not taken again per frame, and no payload is copied before it is written.
void CDecodeThread::PassToBackup() {
    // An empty batch returns before RecyclePicBufs. A non-empty one is recycled on every path
    // through the loop, including the break.
    connection_.TakePicBufs(backup_frames_);
    if (backup_frames_.empty()) {
        connection_.WaitForPicBuf(kIdlePause_ms);
        return;
    }
    const std::uint32_t mask = static_cast<std::uint32_t>(shared_.channel_mask.load());
    for (FrameQueue::Taken& frame : backup_frames_) {
        _NET_FRAME_HEAD_& header = frame.head;
        const bool video = header.cType == 'V';
        if (video) shared_.play_time.store(header.nTime, std::memory_order_relaxed);
        // A frame whose payload is shorter than its header's nLength is skipped like a refused
        // head, but it is still recycled.
        if (CheckFrameHead(header) < 0 || frame.payload.size() < header.nLength) continue;
        const bool wanted = !video || (mask >> header.nChannel & 1u) != 0;
        // Backup mode may end within the batch; the rest belonged to the stopped span.
        const auto received = backup_.Take(header, frame.payload.data(), wanted);
        if (!received) break;
        if (const auto text = speed_.ShowSpeed(*received); text && speed_sink_) {
            speed_sink_(*text);
        }
    }
    connection_.RecyclePicBufs(backup_frames_);
}

void CDecodeThread::PlayAudio(const _NET_FRAME_HEAD_& header, std::uint32_t audio_mask) {
    // The stereo player gets the block only when three things hold: the length is a stereo block,
    // audio_flag is 1, and the frame's channel is the one the audio mask names. Every other block
    // goes to the mono player.
    const bool stereo = IsStereoBlock(header.nLength) &&
                        shared_.audio_flag.load(std::memory_order_relaxed) == 1 &&
                        AudioChannelOfMask(audio_mask) == header.nChannel;
    (stereo ? stereo_ : mono_).Write(raw_.get(), header.nLength);
}

bool CDecodeThread::Decode(const _NET_FRAME_HEAD_& header, int channel, std::int32_t codec_word,
                           DecodedPicture& decoded) {
    // Each channel has a pair of decoders; the codec word from the state record picks which one
    // decodes.
    CVideoDecoder& decoder = decoders_[channel].For(codec_word);
    // A frame that leaves no new picture (a stream header alone, a held-back frame) shows
    // nothing rather than the previous picture again or an empty buffer.
    const DecodeResult result = decoder.DecodeFrame(raw_.get(), static_cast<int>(header.nLength),
                                                    picture_.get(), kPictureBytes);
    // Only a failed decode is logged; the other results that yield no picture return false
    // silently.
    if (result == DecodeResult::kFailed) {
        PlaybackLog().debug("channel {}: frame {} ({} bytes) did not decode", channel,
                            header.nFrameNo, header.nLength);
    }
    if (result != DecodeResult::kPicture) return false;
    decoded = decoder.Decoded();
    // FormatPictureSize writes the members that Pass later passes to ContiguousPicture. An unknown
    // format code, or a picture smaller than the format's size, shows nothing.
    if (!FormatPictureSize(FormatCode(header), decoded_width_, decoded_height_) ||
        !Covers(decoded, decoded_width_, decoded_height_)) {
        PlaybackLog().debug("channel {}: frame {} decoded smaller than its header says", channel,
                            header.nFrameNo);
        return false;
    }
    return true;
}

// The frames a recording pair takes are the ones the thread handles.
int CDecodeThread::CheckFrameHead(const _NET_FRAME_HEAD_& header) {
    // Any result from the recording check other than 1 becomes -1.
    return CQmxFile::CheckFrameHead(header) == 1 ? 1 : -1;
}

int CDecodeThread::PaneOfChannel(int channel) const {
    for (int row = 0; row < PlaybackShared::kRows; ++row) {
        // Rows store the channel plus one. For example, a row holding 5 is the pane of channel 4.
        if (shared_.row_channels[row].load(std::memory_order_relaxed) == channel + 1) return row;
    }
    return -1;
}

void CDecodeThread::ReopenDecoder(int format_code, int channel, std::int32_t codec_word) {
    int width = 0;
    int height = 0;
    // An unknown format code leaves the decoder as it is.
    if (!FormatPictureSize(format_code, width, height)) return;
    CVideoDecoder& decoder = decoders_[channel].For(codec_word);
    if (CDecoderPair::NeedsOpen(decoder, width, height)) decoder.OpenFor(width, height);
}

// The pane's rectangle is the grid origin from shared_ plus the cell's offset and size. With the
// origin at (10, 20) and a cell at (360, 0) of 352 x 288, the rectangle is (370, 20, 722, 308).
int CDecodeThread::ShowFrame(const DecodedPicture& picture, int format_code, int pane) {
    int width = 0;
    int height = 0;
    const CVideoGridLayout* grid = grid_.load(std::memory_order_acquire);
    if (!FormatPictureSize(format_code, width, height) || grid == nullptr) return 0;
    if (!grid->IsVisible(pane)) return 0;
    const VideoCell cell = grid->Cell(pane);
    const int left = shared_.grid_rect[0].load(std::memory_order_relaxed) + cell.video_x;
    const int top = shared_.grid_rect[1].load(std::memory_order_relaxed) + cell.video_y;
    output_.DrawPlanes({left, top, left + cell.video_width, top + cell.video_height}, width, height,
                       picture);
    return 0;
}

// Called on a link drop and on a size-code change.
void CDecodeThread::ClearKeyFrameFlags() { shared_.key_frame_flags.CloseAll(); }
