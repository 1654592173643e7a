/*
 * Runs one logged-in recorder connection. The constructor starts a receiver thread that reads the
 * stream, decodes messages and dispatches them: frames go into the shared FrameQueue, span-end
 * notices are matched to the current playback request, and answers go to the one Exchange that
 * waits. Exchange and the receiver share the waiting id, type, effect and answer slot under
 * answer_mutex_, while send_mutex_ keeps requester sends and receiver keep-alives from
 * interleaving. Every failure goes through Lose, which keeps the first reason, shuts the stream
 * and wakes every waiter; the destructor's Close joins the receiver.
 */
#include "platform/netctrl/RecorderLink.h"

#include <pthread.h>

#include <algorithm>

#include "platform/diag/DiagLog.h"
#include "platform/netctrl/protocol/MessageEncoder.h"
#include "platform/netctrl/protocol/PayloadCodec.h"
#include "platform/netctrl/protocol/SocketIo.h"

using namespace netproto;

namespace {

// Steady-clock milliseconds. Exchange compares them with give_up_at, which is also a steady_clock
// point, so both share one epoch.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// How often the receiver wakes to check keep-alive and silence when nothing arrives.
constexpr int kTickMs = 100;

}  // namespace

// last_send_ms_ starts at now, so the first keep-alive comes keepalive_ms after construction.
// last_stream_ms_ starts at 0, so Exchange's renewal begins at its own send time until stream data
// arrives.
RecorderLink::RecorderLink(std::unique_ptr<LinkStream> stream, MessageDecoder decoder,
                           const NetTimeouts& timeouts, FrameQueue& frames, LinkState& state,
                           LostHandler on_lost)
    : stream_(std::move(stream)),
      timeouts_(timeouts),
      decoder_(std::move(decoder)),
      frames_(frames),
      state_(state),
      on_lost_(std::move(on_lost)),
      last_send_ms_(NowMs()),
      last_stream_ms_(0) {
    // Started in the body, after every member initialiser, so ReceiveLoop only sees initialised
    // members.
    receiver_ = std::thread([this] {
        // Named so a profile or top -H splits the receiving from the decoding.
        ::pthread_setname_np(::pthread_self(), "link-recv");
        ReceiveLoop();
    });
}

RecorderLink::~RecorderLink() { Close(); }

// stop_ is set before Shutdown: the failed RecvSome that Shutdown causes is then seen as a stop,
// and Lose is not called. no_frame_wait_ and WakeAll release a Push blocked on a full queue, so
// the join below cannot wait up to frame_wait_ms.
void RecorderLink::Close() {
    stop_ = true;
    no_frame_wait_ = true;
    stream_->Shutdown();
    frames_.WakeAll();
    {
        // Notifying under the lock means a waiter between its predicate check and its wait cannot
        // miss the wake-up.
        std::lock_guard lock(answer_mutex_);
        answered_cv_.notify_all();
    }
    if (receiver_.joinable()) {
        receiver_.join();
    }
}

// aborted_ is set under answer_mutex_, and TakeAnswer checks it under the same lock, so no answer
// read later applies an effect. closing_ is set before Lose, so Lose neither reports nor marks the
// state lost.
void RecorderLink::Abort() {
    {
        std::lock_guard lock(answer_mutex_);
        aborted_ = true;
    }
    closing_ = true;
    Lose("cancelled: the link was closed by the client");
}

// Both a request's end and its accepted answer call this. Either one lets full-queue pushes wait
// again.
void RecorderLink::AllowFrameWait() {
    no_frame_wait_ = false;
    // Checked after the store: a Close in between must not be undone.
    if (stop_) {
        no_frame_wait_ = true;
    }
}

std::string RecorderLink::Error() const {
    std::lock_guard lock(error_mutex_);
    return error_;
}

// Only one request waits at a time, since the owner serialises calls. Ids skip 0 on wrap-around
// because 0 means that nobody waits and is also the id of unsolicited sends. For example, next_id_
// 0xFFFFFFFF gives that id, and the next id is 1.
bool RecorderLink::Exchange(Body request, MsgType answer_type, AnswerEffect effect, int timeout_ms,
                            Clock::time_point give_up_at, Message& answer, std::string& error) {
    if (dead_) {
        error = this->Error();
        return false;
    }
    const MsgType request_type = TypeOf(request);
    std::vector<uint8_t> bytes;
    uint32_t id = 0;
    {
        std::lock_guard lock(answer_mutex_);
        id = next_id_++;
        if (next_id_ == 0) {
            next_id_ = 1;
        }
        if (!EncodeMessage({id, std::move(request)}, bytes, error)) {
            return false;  // refused before anything was sent; the link is fine
        }
        // The waiting fields are set before the send. An answer the receiver reads right after the
        // send is then already matched.
        waiting_id_ = id;
        waiting_type_ = answer_type;
        waiting_effect_ = effect;
        answered_ = false;
    }
    // While an answer is due, frame pushes drop rather than block. The guard at 295 lowers this
    // flag again on every return path.
    no_frame_wait_ = true;
    // A receiver waiting for room must reach the answer; the frame thread may sleep on.
    frames_.WakeReceiver();
    struct FrameWaitAgain {
        RecorderLink& link;
        ~FrameWaitAgain() { link.AllowFrameWait(); }
    } frame_wait_again{*this};
    const int64_t give_up_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(give_up_at.time_since_epoch())
            .count();
    const int64_t started_ms = NowMs();
    // The send gets the smaller of timeout_ms and the time left to give_up_at. With 5000 and 3000
    // ms left it gets 3000; a negative value is clamped to 0 in SendBytes.
    if (!SendBytes(bytes, static_cast<int>(std::min<int64_t>(timeout_ms, give_up_ms - started_ms)),
                   error)) {
        std::lock_guard lock(answer_mutex_);
        waiting_id_ = 0;
        return false;
    }
    const int64_t sent_ms = NowMs();
    std::unique_lock lock(answer_mutex_);
    for (;;) {
        // The deadline renews from the latest stream byte, capped by give_up_at. With the send at
        // t=1000, timeout 5000, frames until t=4000 and give-up at 16000, the deadline is
        // min(9000, 16000) = 9000. The loop recomputes it whenever wait_for times out, because
        // stream data may have moved it.
        const int64_t renewed_ms = std::max(sent_ms, last_stream_ms_.load());
        const int64_t left_ms = std::min(renewed_ms + timeout_ms, give_up_ms) - NowMs();
        if (left_ms <= 0 || answered_cv_.wait_for(lock, std::chrono::milliseconds(left_ms),
                                                  [&] { return answered_ || dead_.load(); })) {
            break;
        }
    }
    // Cleared on every outcome, so TakeAnswer drops an answer that arrives late.
    waiting_id_ = 0;
    if (answered_) {
        answered_ = false;
        answer = std::move(answer_);
        return true;
    }
    lock.unlock();
    // A time-out loses the link. If the link was already dead, Error holds the first reason
    // instead.
    if (!dead_) {
        Lose(std::string("no answer to ") + TypeName(request_type) + " in " +
             std::to_string(NowMs() - started_ms) + " ms");
    }
    error = this->Error();
    return false;
}

bool RecorderLink::Send(const Body& message, std::string& error) {
    if (dead_) {
        error = this->Error();
        return false;
    }
    std::vector<uint8_t> bytes;
    // Id 0 is never matched by TakeAnswer, so any reply to this message is dropped.
    if (!EncodeMessage({0, message}, bytes, error)) {
        return false;
    }
    return SendBytes(bytes, timeouts_.exchange_ms, error);
}

// Any status other than kOk loses the whole link, not only this send. last_send_ms_ is updated
// even on failure.
bool RecorderLink::SendBytes(const std::vector<uint8_t>& bytes, int timeout_ms,
                             std::string& error) {
    IoStatus status;
    {
        std::lock_guard lock(send_mutex_);
        status = stream_->SendAll(bytes.data(), bytes.size(), std::max(timeout_ms, 0));
        last_send_ms_ = NowMs();
    }
    if (status == IoStatus::kOk) {
        return true;
    }
    Lose(std::string("send to the recorder: ") + IoStatusText(status));
    error = this->Error();
    return false;
}

void RecorderLink::ReceiveLoop() {
    std::vector<uint8_t> chunk(MessageDecoder::kFeedChunkBytes);
    int64_t last_receive_ms = NowMs();
    Message message;
    // The log-in may have read past its reply; that must not wait for the next bytes.
    if (!DispatchBuffered(message)) {
        return;
    }
    while (!stop_) {
        std::size_t got = 0;
        const IoStatus status = stream_->RecvSome(chunk.data(), chunk.size(), kTickMs, got);
        // After Close, Shutdown makes RecvSome fail. Returning here keeps that failure from being
        // reported.
        if (stop_) {
            return;
        }
        if (status == IoStatus::kOk) {
            if (!decoder_.Feed(chunk.data(), got)) {
                Lose(decoder_.Error());
                return;
            }
            // Reset per read so that the check at 387 sees only what this read dispatched.
            stream_dispatched_ = false;
            if (!DispatchBuffered(message)) {
                return;
            }
            // Taken after dispatch, because Push may have blocked on a full queue. That time must
            // not count toward silence_ms.
            last_receive_ms = NowMs();  // a full frame queue may have held us back
            // Only the stream renews a request's wait: an answer may be queued behind it.
            if (stream_dispatched_ || decoder_.PendingType() == MsgType::kFrame) {
                last_stream_ms_ = last_receive_ms;
            }
        } else if (status == IoStatus::kTimeout) {
            if (NowMs() - last_receive_ms >= timeouts_.silence_ms) {
                Lose("nothing received from the recorder for " +
                     std::to_string(timeouts_.silence_ms) + " ms");
                return;
            }
        } else {
            // After our log-out this is the expected end, and Lose leaves the state alone.
            const std::string tls = stream_->LastTlsError();
            Lose(std::string("receive from the recorder: ") + IoStatusText(status) +
                 (tls.empty() ? "" : ": " + tls));
            return;
        }
        // Checked after every read or tick. A failed keep-alive has already lost the link through
        // SendBytes.
        if (NowMs() - last_send_ms_ >= timeouts_.keepalive_ms) {
            std::string error;
            if (!Send(KeepAlive{}, error)) {
                return;
            }
        }
    }
}

// Runs until the decoder has no whole message left. NotifyArrivals is then called once for the
// whole batch.
bool RecorderLink::DispatchBuffered(Message& message) {
    for (;;) {
        const DecodeStatus decoded = decoder_.Next(message);
        if (decoded == DecodeStatus::kNeedMore) {
            frames_.NotifyArrivals();
            return true;
        }
        if (decoded == DecodeStatus::kError) {
            Lose(decoder_.Error());
            return false;
        }
        if (!Dispatch(message)) {
            return false;
        }
    }
}

bool RecorderLink::Dispatch(Message& message) {
    switch (TypeOf(message.body)) {
        case MsgType::kFrame: {
            // The message keeps the queue's spare buffer for the next frame's payload.
            auto& frame = std::get<Frame>(message.body);
            // Push returns a buffer that the next frame reuses. Live frames never wait on a full
            // queue; playback frames wait up to frame_wait_ms unless no_frame_wait_ is set.
            frame.payload = frames_.Push(frame.head, std::move(frame.payload),
                                         playback_ ? timeouts_.frame_wait_ms : 0, no_frame_wait_);
            stream_dispatched_ = true;
            return true;
        }
        case MsgType::kPlayEnd:
            stream_dispatched_ = true;
            // Only the end notice of the current span's request counts. A notice from an earlier
            // span that a seek replaced is ignored.
            if (play_id_ != 0 && std::get<PlayEnd>(message.body).play_request_id == play_id_) {
                play_id_ = 0;
                frames_.MarkSpanEnd();
            }
            return true;
        case MsgType::kKeepAlive:
            return true;
        case MsgType::kAck:
        case MsgType::kDiskReply:
        case MsgType::kLampReply:
        case MsgType::kParaReply:
        case MsgType::kRecListReply:
            return TakeAnswer(message);
        default:
            Lose(std::string("unexpected ") + TypeName(TypeOf(message.body)) +
                 " message from the recorder");
            return false;
    }
}

// Stale answers return true: the link survives, and only the answer is dropped.
bool RecorderLink::TakeAnswer(Message& message) {
    const MsgType type = TypeOf(message.body);
    MsgType expected;
    {
        std::lock_guard lock(answer_mutex_);
        if (message.request_id == 0 || message.request_id != waiting_id_ || answered_ || aborted_) {
            return true;  // the answer to a request nobody waits for any more
        }
        expected = waiting_type_;
        if (type == expected || type == MsgType::kAck) {
            // Only an Ack with result >= 0 applies the effect. A refusing Ack is handed back
            // unchanged.
            if (type == MsgType::kAck && std::get<Ack>(message.body).result >= 0) {
                Apply(waiting_effect_, message.request_id);
            }
            answer_ = std::move(message);
            answered_ = true;
            answered_cv_.notify_all();
            // Frames read after the answer are no longer in its way.
            AllowFrameWait();
            return true;
        }
    }
    // Lose runs outside answer_mutex_ because Lose takes that lock itself.
    Lose(std::string("answer ") + TypeName(type) + " where " + TypeName(expected) + " was due");
    return false;
}

// Runs on the receiver thread with answer_mutex_ held, before any later message is dispatched.
// Frames after the answer therefore already see the new mode. SetUnlessLost keeps a lost state
// from being overwritten.
void RecorderLink::Apply(AnswerEffect effect, uint32_t request_id) {
    switch (effect) {
        case AnswerEffect::kNone:
            return;
        case AnswerEffect::kLiveStarted:
            playback_ = false;
            play_id_ = 0;
            frames_.ClearSpanEnd();
            state_.SetUnlessLost(kLinkStreaming);
            return;
        case AnswerEffect::kLiveStopped:
            state_.SetUnlessLost(kLinkLoggedIn);
            frames_.WakeAll();  // a frame thread waiting for frames sees the stream end
            return;
        case AnswerEffect::kPlayStarted:
            // Everything queued came before the new span: a seek shows the new place only.
            frames_.Clear();
            playback_ = true;
            play_id_ = request_id;
            state_.SetUnlessLost(kLinkStreaming);
            return;
        case AnswerEffect::kPlayStopped:
            frames_.Clear();
            play_id_ = 0;
            state_.SetUnlessLost(kLinkLoggedIn);
            return;
    }
}

void RecorderLink::Lose(const std::string& why) {
    {
        std::lock_guard lock(error_mutex_);
        if (error_.empty()) {
            error_ = why;
        }
    }
    // Only the first loss is told: the shutdown below ends the receiver with a second one.
    const bool first = !dead_.exchange(true);
    if (first && !stop_ && !closing_) {
        if (on_lost_) on_lost_(why);
        state_.MarkLost();
        diag::Log("netctrl").warn("recorder link lost: {}", why);
    }
    // Shutdown and the wake-ups run on every call, even a repeated one. Any blocked Push or
    // Exchange therefore rechecks dead_.
    stream_->Shutdown();
    frames_.WakeAll();
    std::lock_guard lock(answer_mutex_);
    answered_cv_.notify_all();
}
