/*
 * Serves one recorder connection on the caller's thread. Run wraps the socket in a TLS or plain
 * stream, then polls it: incoming bytes go through decoder_ to Handle and the typed On handlers.
 * Those handlers queue answers into answers_, while live or playback frames from PumpStreams and
 * SendFrame go into stream_out_. SendPending then writes whatever the socket takes, with answers
 * ahead of stream data not yet begun. Inject only sets atomic flags or a stall deadline; the loop
 * and SendFrame act on them later, most of them once, through exchange(false).
 */
#include "tools/recorder-emulator/RecorderSession.h"

#include "platform/netctrl/protocol/LoginPake.h"
#include "platform/netctrl/protocol/MessageEncoder.h"
#include "platform/netctrl/protocol/PayloadCodec.h"
#include "platform/netctrl/protocol/SocketIo.h"
#include "platform/netctrl/testing/PlainLinkStream.h"
#include "tools/recorder-emulator/DayKey.h"
#include "tools/recorder-emulator/RecorderState.h"
#include "tools/recorder-emulator/SandboxPath.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

namespace {

// Longer than a client waits for room in its queue, so a slow reader slows the recorder
// down rather than losing its link.
constexpr int64_t kSendTimeoutUs = 10'000'000;
// Measured from the start of Run; a client still not logged in after this is dropped.
constexpr int64_t kLoginWindowUs = 10'000'000;  // to log in after connecting
constexpr int64_t kIdleLimitUs = 30'000'000;    // without anything from the client
// Caps every poll and sleep, so the end of a stall, stop or drop_ is seen within 20 ms.
constexpr int kMaxWaitMs = 20;                  // so faults and stop act at once
// Size of the stack buffer Receive reads into on each call.
constexpr size_t kReceiveChunkBytes = 65536;
// Passed to LinkStream::Accept as the TLS handshake's time limit.
constexpr int kHandshakeMs = 10'000;
// FlushAnswers gives up after this, even if answers remain.
constexpr int64_t kLastAnswersUs = 2'000'000;  // for answers still queued at the end
// Stream data is made only while less than this waits, and handed to the socket in pieces of
// about this size, so an answer never waits behind much of it; the socket itself keeps at most
// kUnsentBytes unsent for the same reason.
constexpr size_t kStreamBacklogBytes = 256 * 1024;
// SendPending appends whole messages until sending_ reaches this size, so a batch can exceed it by
// up to one message: 60 KiB plus a 10 KiB frame gives a 70 KiB batch.
constexpr size_t kSendBatchBytes = 64 * 1024;
// An int because setsockopt reads it as one for TCP_NOTSENT_LOWAT.
constexpr int kUnsentBytes = 64 * 1024;
// Until a client has logged in it may only say hello, log in and keep alive; the rest is
// refused from its header, so a client that never logs in gets no payload buffered.
bool AcceptedBeforeLogIn(netproto::MsgType type) {
    // Installed in the constructor; a successful log-in replaces it with netproto::SentByClient.
    return type == netproto::MsgType::kHello || type == netproto::MsgType::kLogin ||
           type == netproto::MsgType::kKeepAlive;
}

// One byte over what a recording file accepts for a frame.
constexpr uint32_t kOversizeFrameBytes = kMaxRecordedFrameBytes + 1;

// Steady clock, so the timeouts and frame pacing do not jump when the wall clock is changed.
int64_t NowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Returns "unknown" when getpeername fails or the peer is not IPv4. The text is used in log lines
// and as the key for log-in turns.
std::string PeerAddress(int fd) {
    sockaddr_in addr{};
    socklen_t size = sizeof addr;
    char text[INET_ADDRSTRLEN] = "unknown";
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0 &&
        addr.sin_family == AF_INET) {
        ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
    }
    return text;
}

// Queue sends these into stream_out_; every other message goes into answers_.
bool IsStreamMessage(const netproto::Body& body) {
    return std::holds_alternative<netproto::Frame>(body) ||
           std::holds_alternative<netproto::PlayEnd>(body);
}

// Wall-clock time for live frames; PumpStreams adds the configured clock_offset_s to it.
int64_t WallSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// The live rate is fixed_live_fps when that is positive, else the configured fps. The constructor
// attaches the session to the state, and the destructor detaches it.
RecorderSession::RecorderSession(RecorderState& state, int fd)
    : state_(state),
      fd_(fd),
      peer_address_(PeerAddress(fd)),
      live_fps_(state.Config().fixed_live_fps > 0 ? state.Config().fixed_live_fps
                                                  : state.Config().fps) {
    // Before log-in the decoder refuses other message types from their header alone.
    decoder_.SetAccepted(&AcceptedBeforeLogIn);
    state_.Attach(this);
}

// Detaches first so the state no longer reaches a half-destroyed session. The user is logged out
// only after the link is closed.
RecorderSession::~RecorderSession() {
    state_.Detach(this);
    // A transfer cut short leaves nothing behind, before the client can see the link end.
    upload_.reset();
    // fd_ is -1 once Run has handed the socket to stream_, so it is closed only once.
    if (fd_ >= 0) ::close(fd_);
    stream_.reset();
    if (logged_in_) state_.Logout(user_);
}

// Most faults only set a flag that SendFrame or Run acts on later. A stall sets a deadline
// instead, with negative durations treated as 0 and the conversion done in int64_t.
void RecorderSession::Inject(Fault fault, int duration_ms) {
    switch (fault) {
        case Fault::kDropLink:
            drop_ = true;
            break;
        case Fault::kStall:
            stall_until_us_ = NowUs() + int64_t{std::max(0, duration_ms)} * 1000;
            break;
        case Fault::kBadHeader:
            bad_header_ = true;
            break;
        case Fault::kBadFrameType:
            bad_type_ = true;
            break;
        case Fault::kOversizeLength:
            oversize_ = true;
            break;
        case Fault::kBadChannel:
            bad_channel_ = true;
            break;
        case Fault::kFrameNumberGap:
            gap_ = true;
            break;
        case Fault::kBadSizeCode:
            bad_size_code_ = true;
            break;
        case Fault::kNoFrameNumber:
            no_frame_number_ = true;
            break;
        case Fault::kFarTime:
            far_time_ = true;
            break;
        case Fault::kUnannouncedAudio:
            unannounced_audio_ = true;
            break;
        case Fault::kNoPlayEnd:
            no_play_end_ = true;
            break;
    }
}

void RecorderSession::Run(const std::atomic<bool>& stop, std::atomic<bool>& logged_in) {
    stop_ = &stop;
    logged_in_flag_ = &logged_in;
    const int64_t start_us = NowUs();
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &kUnsentBytes, sizeof kUnsentBytes);
    // TLS is used when the state has an identity, plain otherwise. Either way std::exchange moves
    // the socket into the stream and leaves fd_ at -1.
    if (const netproto::TlsIdentity* identity = state_.Identity()) {
        std::string error;
        stream_ = netproto::LinkStream::Accept(std::exchange(fd_, -1), *identity, kHandshakeMs,
                                               &stop, error);
        if (!stream_) {
            // A handshake that fails because of stop is not logged.
            if (!stop) Log("connection from " + peer_address_ + " closed: " + error);
            return;
        }
    } else {
        stream_ = netproto::PlainLinkStream::Take(std::exchange(fd_, -1));
    }
    // Both the idle limit and the send timeout start counting from the end of the handshake.
    int64_t last_heard_us = NowUs();
    last_progress_us_ = last_heard_us;
    bool stalled = false;
    // closing_ ends the loop after a log-out or a refused log-in; the final answer still goes out
    // in FlushAnswers.
    while (!stop && !drop_ && !closing_) {
        int64_t now_us = NowUs();
        const int64_t stall_until = stall_until_us_;
        // During a stall nothing is read or written. Sleeps come in slices of at most 20 ms: with
        // 15,000 us left, min(20, 15+1) gives 16 ms. The timers restart afterwards, so the stall
        // counts as neither idleness nor a send timeout.
        if (now_us < stall_until) {
            if (!stalled) state_.RecordFault(Fault::kStall);
            stalled = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(
                std::min<int64_t>(kMaxWaitMs, (stall_until - now_us) / 1000 + 1)));
            last_heard_us = NowUs();
            last_progress_us_ = last_heard_us;
            continue;
        }
        stalled = false;
        if (!logged_in_ && now_us - start_us > kLoginWindowUs) break;
        if (now_us - last_heard_us > kIdleLimitUs) break;

        // Data already held inside the stream is not seen by poll on the socket. In that case poll
        // returns at once and Receive runs anyway.
        const bool buffered = stream_->HasBuffered();
        // POLLOUT is asked for only when something waits to be sent, otherwise poll would wake at
        // once on every pass.
        const short events = static_cast<short>(POLLIN | (Pending() ? POLLOUT : 0));
        pollfd p{stream_->Fd(), events, 0};
        const int ready = ::poll(&p, 1, buffered ? 0 : WaitMs(now_us));
        // Hang-up and error also go to Receive, whose failed read ends the loop.
        if (buffered || (ready > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0)) {
            if (!Receive()) break;
            last_heard_us = NowUs();
        }
        // drop_ is checked again because a fault may have been injected while requests were
        // handled.
        if (drop_ || !SendPending() || !PumpStreams(NowUs())) break;
    }
    // A normal end still sends the queued answers. A dropped link is cut without sending anything
    // more, and the fault is recorded.
    if (!drop_) {
        FlushAnswers();
        return;
    }
    stream_.reset();
    state_.RecordFault(Fault::kDropLink);
}

void RecorderSession::Log(const std::string& text) const {
    const std::string& name = state_.Config().name;
    std::fprintf(stderr, "recorder %s: %s\n", name.empty() ? "(no name)" : name.c_str(),
                 text.c_str());
}

// Sleeps until the next live or playback frame is due, at most 20 ms, rounding up so poll does not
// wake early: 12,300 us gives 13 ms.
int RecorderSession::WaitMs(int64_t now_us) const {
    int64_t wait_us = int64_t{kMaxWaitMs} * 1000;
    // A backlog waits for the socket, not for the next frame.
    if (stream_out_bytes_ >= kStreamBacklogBytes) return kMaxWaitMs;
    if (live_) wait_us = std::min(wait_us, live_->UntilNextUs(now_us));
    if (play_) wait_us = std::min(wait_us, play_->UntilNextUs(now_us));
    return static_cast<int>((wait_us + 999) / 1000);
}

// Reads without waiting; a timeout only means no bytes were ready. Every complete message in the
// decoder is then handled, and handling stops after closing_ so nothing after a log-out or a
// refused log-in is acted on.
bool RecorderSession::Receive() {
    uint8_t buffer[kReceiveChunkBytes];
    size_t received = 0;
    const netproto::IoStatus status = stream_->RecvSome(buffer, sizeof buffer, 0, received);
    if (status == netproto::IoStatus::kTimeout) return true;
    if (status != netproto::IoStatus::kOk) return false;
    if (!decoder_.Feed(buffer, received)) {
        Log("link closed: " + decoder_.Error());
        return false;
    }
    netproto::Message message;
    for (;;) {
        const netproto::DecodeStatus decoded = decoder_.Next(message);
        if (decoded == netproto::DecodeStatus::kNeedMore) return true;
        if (decoded == netproto::DecodeStatus::kError) {
            Log("malformed request, link closed: " + decoder_.Error());
            return false;
        }
        if (!Handle(message)) return false;
        if (closing_) return true;
    }
}

// A Hello starts the log-in exchange and is refused once logged in. A Login needs a preceding
// Hello. A KeepAlive is answered at any time. Anything else before log-in closes the link.
bool RecorderSession::Handle(const netproto::Message& message) {
    const uint32_t id = message.request_id;
    if (const auto* hello = std::get_if<netproto::Hello>(&message.body)) {
        if (logged_in_) return false;
        login_answer_ = state_.OpenLogin(hello->user, hello->share, stream_->Binding());
        if (!login_answer_) {
            Log("log-in share is no group element, link closed");
            return false;
        }
        login_user_ = hello->user;
        return Queue(id, netproto::Challenge{login_answer_->share});
    }
    if (const auto* login = std::get_if<netproto::Login>(&message.body)) {
        if (!login_answer_ || logged_in_) return false;
        // After wrong passwords from this address, a log-in waits its turn.
        const int64_t turn_us = state_.LoginTurnUs(peer_address_, NowUs());
        // The wait blocks the whole loop, but still ends the link at once on stop or an injected
        // drop.
        while (NowUs() < turn_us) {
            if (*stop_ || drop_) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(
                std::min<int64_t>(int64_t{kMaxWaitMs} * 1000, turn_us - NowUs())));
        }
        int level = 0;
        netproto::LoginReply reply{};
        const int32_t result =
            state_.Login(login_user_, *login_answer_, login->tag, peer_address_, NowUs(), &level);
        reply.result = result;
        // A negative result refuses the log-in. closing_ then makes the refusal the last message
        // before the link closes.
        if (result >= 0) {
            logged_in_ = true;
            *logged_in_flag_ = true;
            decoder_.SetAccepted(&netproto::SentByClient);
            user_ = login_user_;
            level_ = level;
            reply.tag = login_answer_->tags.recorder;
            reply.info = state_.MachineInfo(level_);
        } else {
            closing_ = true;
        }
        // Each Hello's answer serves one Login only; another attempt needs a new Hello.
        login_answer_.reset();
        return Queue(id, reply);
    }
    if (std::holds_alternative<netproto::KeepAlive>(message.body)) {
        return Queue(id, netproto::KeepAlive{});
    }
    if (!logged_in_) return false;
    return HandleLoggedIn(id, message.body);
}

// std::visit picks the On overload matching the body's type. Types with no dedicated overload
// reach the template, which closes the link.
bool RecorderSession::HandleLoggedIn(uint32_t id, const netproto::Body& body) {
    return std::visit([this, id](const auto& request) { return On(id, request); }, body);
}

bool RecorderSession::SuperUser() const { return level_ == kSuperUserLevel; }

// Streams stop first, so the acknowledgement is not queued behind frames.
bool RecorderSession::On(uint32_t id, const netproto::Logout&) {
    StopStreams();
    closing_ = true;
    return Ack(id, 0);
}

// Each of the first DiskCount entries is given the same state_.Disk().
bool RecorderSession::On(uint32_t id, const netproto::DiskQuery&) {
    netproto::DiskReply reply;
    reply.disk_count = state_.DiskCount();
    for (int i = 0; i < reply.disk_count; ++i)
        reply.disks[i] = state_.Disk();
    return Queue(id, reply);
}

// The low byte of the lamp word is the first field and the next byte the second: 0x0305 gives 5
// and 3.
bool RecorderSession::On(uint32_t id, const netproto::LampQuery&) {
    const uint32_t lamps = state_.LampWord();
    return Queue(id, netproto::LampReply{static_cast<int32_t>(lamps & 0xff),
                                         static_cast<int32_t>(lamps >> 8 & 0xff)});
}

// Every request is recorded, but only a rate of 1..30 is acknowledged with 0 and applied. Under a
// fixed rate it is acknowledged but not applied.
bool RecorderSession::On(uint32_t id, const netproto::SetNetParam& p) {
    state_.RecordNetParameter(p.rate, p.fps);
    // A fixed rate (for measurements) answers the request but keeps its pace.
    if (p.fps >= 1 && p.fps <= 30 && state_.Config().fixed_live_fps == 0) {
        live_fps_ = p.fps;
        if (live_) live_->SetFps(live_fps_);
    }
    return Ack(id, p.fps >= 1 && p.fps <= 30 ? 0 : -1);
}

// A new live request replaces any running stream. Audio is sent for channels both requested and in
// audio_mask: 0b0110 & 0b0011 gives 0b0010.
bool RecorderSession::On(uint32_t id, const netproto::LiveStart& start) {
    StopStreams();
    state_.RecordLiveRequest(start.channel_mask, start.send_audio);
    const RecorderConfig& config = state_.Config();
    LiveStreamer::Audio audio{start.send_audio == 1 ? start.channel_mask & config.audio_mask : 0,
                              config.audio_block_bytes};
    live_.emplace(state_.MakeChannelStreams(start.channel_mask), live_fps_, audio, NowUs());
    return Ack(id, 0);
}

// Answered with 1, where the other handlers answer success with 0.
bool RecorderSession::On(uint32_t id, const netproto::LiveStop&) {
    StopStreams();
    return Ack(id, 1);
}

bool RecorderSession::On(uint32_t id, const netproto::KeyFrame&) {
    state_.RecordKeyFrameRequest();
    if (live_) live_->RequestKeyFrame();
    if (play_) play_->RequestKeyFrame();
    return Ack(id, 0);
}

// Only the super user's commands are recorded; anyone else gets -1.
bool RecorderSession::On(uint32_t id, const netproto::Command& command) {
    if (!SuperUser()) return Ack(id, -1);
    state_.RecordCommand(command.command);
    return Ack(id, 0);
}

bool RecorderSession::On(uint32_t id, const netproto::ParaGet&) {
    if (!SuperUser()) return Queue(id, netproto::ParaReply{-1, {}});
    return Queue(id, netproto::ParaReply{0, state_.Para()});
}

bool RecorderSession::On(uint32_t id, const netproto::ParaSet& set) {
    if (!SuperUser()) return Ack(id, -1);
    state_.SetPara(set.para);
    return Ack(id, 0);
}

// The day is remembered even if the page is then refused, and PlayStart needs it. Page 0 is always
// accepted and answers with the page count; other pages answer with their entry count. A positive
// announced_pages replaces the true count when the day has records: with 3 true pages and 5
// announced, page 4 answers 0 entries and page 5 is refused.
bool RecorderSession::On(uint32_t id, const netproto::RecListQuery& query) {
    netproto::RecListReply reply;
    const auto day = DayNumberOfKey(query.day_key);
    if (!day) {
        reply.result = -1;
        return Queue(id, reply);
    }
    searched_day_ = *day;
    const auto records = state_.Schedule()->RecordsOfDay(*day);
    const int true_pages = DaySchedule::PageCount(records.size());
    const int32_t announced = state_.Config().announced_pages;
    const int pages = true_pages > 0 && announced > 0 ? announced : true_pages;
    if (query.page < 0 || (query.page > 0 && query.page >= pages)) {
        reply.result = -1;
        return Queue(id, reply);
    }
    const auto entries = query.page < true_pages ? DaySchedule::Page(records, query.page)
                                                 : std::span<const RecordEntry>{};
    for (const RecordEntry& r : entries) {
        _QRF_FILESHOWINFO entry{};
        entry.nChannelMask = static_cast<int32_t>(r.channel_mask);
        entry.nStartTime = static_cast<int32_t>(r.start_time);
        entry.nEndTime = static_cast<int32_t>(r.end_time);
        reply.entries.push_back(entry);
    }
    reply.result = query.page == 0 ? pages : static_cast<int32_t>(reply.entries.size());
    return Queue(id, reply);
}

// Any running stream stops even when the request is then refused. A refusal comes without a prior
// list query or for a span outside 0..kSecondsPerDay, or reversed.
bool RecorderSession::On(uint32_t id, const netproto::PlayStart& play) {
    StopStreams();
    if (!searched_day_ || play.start_s < 0 || play.end_s > kSecondsPerDay ||
        play.start_s > play.end_s) {
        return Ack(id, -1);
    }
    play_arrived_us_ = NowUs();
    play_record_ = state_.RecordPlayRequest(
        {*searched_day_, play.start_s, play.end_s, play.channel_mask, play.audio, play.fast});
    const RecorderConfig& config = state_.Config();
    PlaybackStreamer::Request request{*searched_day_,    play.start_s,    play.end_s,
                                      play.channel_mask, play.audio == 1, play.fast == 1};
    PlaybackStreamer::Pace pace{config.fps, config.fast_factor, config.audio_mask,
                                config.audio_block_bytes};
    // The streamer is given streams for all channels; the request's channel mask is passed in
    // request.
    play_.emplace(state_.Schedule(), request, state_.MakeChannelStreams(~0u), pace, NowUs());
    play_request_id_ = id;
    // The channels that record where the span's first recording starts.
    const int64_t midnight_s = *searched_day_ * kSecondsPerDay;
    const auto first = state_.Schedule()->NextRecordedTime(
        *searched_day_, midnight_s + play.start_s, midnight_s + play.end_s, play.channel_mask);
    // The channels whose first key frame is due. When SendFrame has sent them all and the queue
    // has drained, PumpStreams records the time since the request arrived.
    play_keys_due_ =
        first ? state_.Schedule()->ChannelsRecordingAt(*searched_day_, *first, play.channel_mask)
              : 0;
    play_keys_sent_ = false;
    return Ack(id, 0);
}

bool RecorderSession::On(uint32_t id, const netproto::PlayStop&) {
    StopStreams();
    return Ack(id, 0);
}

bool RecorderSession::On(uint32_t id, const netproto::Shell& shell) {
    if (!SuperUser() || state_.Config().refuse_shell) return Ack(id, -1);
    state_.RecordShell(shell.command);
    return Ack(id, 0);
}

// Any earlier upload is abandoned. The remote path must resolve inside the sandbox and stay there.
// Non-super users are refused, with that reason logged only when the path itself was acceptable.
bool RecorderSession::On(uint32_t id, const netproto::UploadBegin& begin) {
    upload_.reset();
    std::string error;
    auto target = SandboxPathOf(state_.Sandbox(), begin.remote_path, &error);
    if (target && !StaysInSandbox(state_.Sandbox(), *target, &error)) target.reset();
    if (!SuperUser() || !target) {
        if (target) error = "only the super user may send files";
        Log("upload refused: " + error);
        return Ack(id, -1);
    }
    upload_.emplace(*target, begin.size_bytes);
    if (!upload_->Open(&error)) {
        Log("upload refused: " + error);
        upload_.reset();
        return Ack(id, -1);
    }
    upload_remote_path_ = begin.remote_path;
    return Ack(id, 0);
}

// Pieces get no answer.
bool RecorderSession::On(uint32_t, const netproto::UploadChunk& chunk) {
    // Pieces of a refused upload are dropped; a piece past the announced size is a protocol
    // error.
    if (!upload_) return true;
    if (!upload_->Append(chunk.data.data(), chunk.data.size())) {
        Log("upload larger than announced, link closed");
        return false;
    }
    return true;
}

// The upload is finished and recorded on success, and discarded either way.
bool RecorderSession::On(uint32_t id, const netproto::UploadEnd&) {
    if (!upload_) return Ack(id, -1);
    std::string error;
    const bool stored = upload_->Finish(&error);
    if (stored) {
        state_.RecordUpload({upload_remote_path_, upload_->Target(), upload_->SizeBytes()});
    } else {
        Log("upload of " + upload_remote_path_ + " failed: " + error);
    }
    upload_.reset();
    return Ack(id, stored ? 0 : -1);
}

// Answers are encoded straight onto the end of answers_. A stream message gets its own buffer, so
// it stays whole in stream_out_, can be dropped by DropQueuedStream, and can have its first byte
// altered by SendFrame. An encoding failure returns false, which closes the link.
bool RecorderSession::Queue(uint32_t request_id, netproto::Body body) {
    std::string error;
    const bool stream = IsStreamMessage(body);
    std::vector<uint8_t> encoded;
    if (!netproto::EncodeMessage(netproto::Message{request_id, std::move(body)},
                                 stream ? encoded : answers_, error)) {
        Log("cannot encode an answer: " + error);
        return false;
    }
    if (stream) {
        stream_out_bytes_ += encoded.size();
        stream_out_.push_back(std::move(encoded));
    }
    return true;
}

bool RecorderSession::Pending() const {
    return sending_at_ < sending_.size() || !answers_.empty() || !stream_out_.empty();
}

// A batch in sending_ is always finished before another is taken, so answers only overtake stream
// data not yet moved into it. A batch is all queued answers, or, when there are none, stream
// messages up to about kSendBatchBytes. A send error, or nothing taken for kSendTimeoutUs, sets
// out_failed_, and every later call then fails.
bool RecorderSession::SendPending() {
    if (out_failed_) return false;
    for (;;) {
        if (sending_at_ == sending_.size()) {
            sending_.clear();
            sending_at_ = 0;
            if (!answers_.empty()) {
                sending_.swap(answers_);
            } else {
                while (!stream_out_.empty() && sending_.size() < kSendBatchBytes) {
                    const std::vector<uint8_t>& next = stream_out_.front();
                    sending_.insert(sending_.end(), next.begin(), next.end());
                    stream_out_bytes_ -= next.size();
                    stream_out_.pop_front();
                }
            }
            if (sending_.empty()) return true;
            last_progress_us_ = NowUs();
        }
        size_t sent = 0;
        const netproto::IoStatus status =
            stream_->SendSome(sending_.data() + sending_at_, sending_.size() - sending_at_, sent);
        if (status != netproto::IoStatus::kOk) {
            out_failed_ = true;
            return false;
        }
        if (sent == 0) {
            // A client that takes nothing for this long is gone.
            if (NowUs() - last_progress_us_ > kSendTimeoutUs) out_failed_ = true;
            return !out_failed_;
        }
        sending_at_ += sent;
        last_progress_us_ = NowUs();
    }
}

// Stream data not yet begun is discarded, but a batch already in sending_ is finished first.
// Sending continues until nothing is pending, sending fails, stop is set or kLastAnswersUs passes,
// waiting up to 20 ms for the socket between tries.
void RecorderSession::FlushAnswers() {
    if (!stream_) return;
    DropQueuedStream();
    const int64_t deadline_us = NowUs() + kLastAnswersUs;
    while (Pending() && SendPending() && !*stop_ && NowUs() < deadline_us) {
        pollfd p{stream_->Fd(), POLLOUT, 0};
        ::poll(&p, 1, kMaxWaitMs);
    }
}

void RecorderSession::DropQueuedStream() {
    stream_out_.clear();
    stream_out_bytes_ = 0;
}

// Both streams end together.
void RecorderSession::StopStreams() {
    live_.reset();
    play_.reset();
    // Frames not yet begun belong to the stream that ended: the answer goes first instead.
    DropQueuedStream();
}

// Live frames carry wall-clock seconds. When playback finishes, a PlayEnd naming the play request
// follows its frames through stream_out_, unless the kNoPlayEnd fault consumes it. Returns false
// only when sending failed.
bool RecorderSession::PumpStreams(int64_t now_us) {
    // The socket takes less than the stream makes: wait for it.
    if (stream_out_bytes_ >= kStreamBacklogBytes) return true;
    const FrameSink sink = [this](const _NET_FRAME_HEAD_& head, std::span<const uint8_t> data) {
        SendFrame(head, data);
    };
    if (live_) live_->Pump(now_us, WallSeconds() + state_.Config().clock_offset_s, sink);
    if (play_) {
        play_->Pump(now_us, sink);
        if (play_->Finished()) {
            play_.reset();
            if (no_play_end_.exchange(false)) {
                state_.RecordFault(Fault::kNoPlayEnd);
            } else {
                Queue(0, netproto::PlayEnd{play_request_id_});
            }
        }
    }
    const bool flushed = SendPending();
    // Key-frame timing is recorded once: after all due key frames were queued and everything
    // queued has been sent.
    if (flushed && play_keys_sent_ && !Pending()) {
        play_keys_sent_ = false;
        state_.RecordPlayKeyFrames(play_record_, NowUs() - play_arrived_us_);
    }
    return flushed;
}

// Each armed fault alters only the next video frame and is then cleared. The gap fault drops the
// frame entirely and only hits frame numbers 1 to loop_frames-2: with 100 loop frames, frames
// 1..98. The oversize fault pads the payload with zeros to one byte over the recording limit.
void RecorderSession::SendFrame(const _NET_FRAME_HEAD_& head, std::span<const uint8_t> payload) {
    netproto::Frame frame;
    frame.head = head;
    if (head.cType == 'V') {
        if (gap_ && head.nFrameNo >= 1 &&
            head.nFrameNo + 1 < static_cast<int32_t>(state_.Config().loop_frames)) {
            gap_ = false;
            state_.RecordFault(Fault::kFrameNumberGap);
            return;
        }
        if (bad_channel_.exchange(false)) {
            frame.head.nChannel = 16;
            state_.RecordFault(Fault::kBadChannel);
        }
        if (bad_type_.exchange(false)) {
            frame.head.cType = 'X';
            state_.RecordFault(Fault::kBadFrameType);
        }
        if (bad_size_code_.exchange(false)) {
            frame.head.nSize = 200;
            state_.RecordFault(Fault::kBadSizeCode);
        }
        if (no_frame_number_.exchange(false)) {
            frame.head.nFrameNo = -1;
            state_.RecordFault(Fault::kNoFrameNumber);
        }
        if (far_time_.exchange(false)) {
            frame.head.nTime = INT32_MAX;
            state_.RecordFault(Fault::kFarTime);
        }
        if (oversize_.exchange(false)) {
            state_.RecordFault(Fault::kOversizeLength);
            frame.head.nLength = kOversizeFrameBytes;
            frame.payload.assign(payload.begin(), payload.end());
            frame.payload.resize(kOversizeFrameBytes, 0);
        }
    }
    // Finds the lowest channel from 0 that is not in audio_mask: mask 0b0111 gives 3. If channels
    // 0..15 are all announced the search stops at 15 and the check fails, so the flag stays armed.
    if (head.cType == 'A') {
        const uint32_t announced = static_cast<uint32_t>(state_.Config().audio_mask);
        int outside = 0;
        while (outside < 15 && (announced >> outside & 1u) != 0)
            ++outside;
        if ((announced >> outside & 1u) == 0 && unannounced_audio_.exchange(false)) {
            frame.head.nChannel = outside;
            state_.RecordFault(Fault::kUnannouncedAudio);
        }
    }
    // The oversize fault has already filled the payload; otherwise it is copied here.
    if (frame.payload.empty()) frame.payload.assign(payload.begin(), payload.end());
    // Key-frame tracking reads the frame's own head, not the one a fault has altered.
    if (play_ && play_keys_due_ != 0 && head.cType == 'V' && head.nKeyFrame == 1 &&
        head.nChannel >= 0 && head.nChannel < 32) {
        play_keys_due_ &= ~(1u << head.nChannel);
        play_keys_sent_ = play_keys_due_ == 0;
    }
    // The header fault flips the first byte of the message just queued, and only when the queue
    // grew, so a failed Queue leaves the fault armed.
    const size_t queued = stream_out_.size();
    Queue(0, std::move(frame));
    if (bad_header_.exchange(false) && stream_out_.size() > queued) {
        stream_out_.back()[0] ^= 0xff;
        state_.RecordFault(Fault::kBadHeader);
    }
}
