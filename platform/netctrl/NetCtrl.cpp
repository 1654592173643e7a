/*
 * Carries out each recorder call for the caller. A log-in opens a TCP link, runs two exchanges
 * built from the password and the stream's binding and, once the recorder proves it knows the
 * password, hands the stream to a RecorderLink that feeds frames_ and state_. Every conversation
 * with the recorder holds call_turn_, waited for no longer than the exchange ceiling; stop,
 * log-out, reset and destruction take it over by aborting whatever holds it. abort_mutex_ guards
 * login_fd_ and open_link_ and orders the changes of abort_generation_, so an abort from any
 * thread either reaches the log-in's socket and the open link or is seen by the log-in at its next
 * check. Errors go to last_error_ through Fail, which hands back the code the call returns.
 */
#include "platform/netctrl/NetCtrl.h"

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/netctrl/RecorderLink.h"
#include "platform/netctrl/protocol/LinkStream.h"
#include "platform/netctrl/protocol/LoginPake.h"
#include "platform/netctrl/protocol/PayloadCodec.h"
#include "platform/netctrl/protocol/SocketIo.h"

using namespace netproto;

namespace {

// Upper bound of a play span in seconds: a span lies within one day, 0..86400.
constexpr long kDaySeconds = 86400;

// Milliseconds until the deadline, never negative: a deadline passed 30 ms ago gives 0, so a late
// send or receive gets no time rather than a negative wait.
int MsLeft(std::chrono::steady_clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          until - std::chrono::steady_clock::now())
                          .count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// The refusals whose codes reach the caller as they are; any other negative log-in result becomes
// -1.
bool IsRefusal(int result) {
    return result == kLoginBadPassword || result == kLoginSuperUserBusy ||
           result == kLoginTooManyUsers;
}

}  // namespace

NetCtrl::NetCtrl() : NetCtrl(NetTimeouts{}) {}

NetCtrl::NetCtrl(const NetTimeouts& timeouts, FrameQueueLimits limits, LinkOpener open_link)
    : timeouts_(timeouts),
      link_opener_(open_link != nullptr ? open_link : &LinkStream::Connect),
      frames_(limits) {
    // Once a playback span has been delivered, the link goes from streaming back to logged in; the
    // handler runs under the queue's lock, so it only changes the state.
    frames_.SetSpanDeliveredHandler([this] { state_.Change(kLinkStreaming, kLinkLoggedIn); });
    // Without it a log-in still works; only its connect can no longer be cut short.
    abort_event_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

// The call turn is taken and let go inside the braces, and the event is closed only after Teardown
// has ended the link.
NetCtrl::~NetCtrl() {
    {
        const CallLock call = TakeOver();
        Teardown();
    }
    if (abort_event_ >= 0) ::close(abort_event_);
}

// Only sets the flag: ConnectToServer refuses without it, and checks it again once it has the
// turn, since StopNetWork may clear it meanwhile.
int NetCtrl::InitNetWork() {
    initialized_ = true;
    return 0;
}

int NetCtrl::StopNetWork() {
    const CallLock call = TakeOver();
    Teardown();
    initialized_ = false;
    return 0;
}

// Read before any check or wait, so an abort that comes while this call still waits for its turn
// already counts against it.
int NetCtrl::ConnectToServer(const char* host, int port, const char* user, const char* password) {
    const Clock::time_point started = Clock::now();
    // Any stop, log-out, reset or abort from here on cancels this log-in, even one that comes
    // before the call lock is ours.
    const uint64_t generation = abort_generation_.load();
    if (!initialized_) {
        return Fail(-1, "the network layer is not started (InitNetWork)");
    }
    if (host == nullptr || user == nullptr || password == nullptr) {
        return Fail(-1, "log-in without host, user or password");
    }
    // Waits for the turn no longer than the ceiling after started; on failure the reason is
    // already in last_error_.
    const CallLock call = TakeTurn(started);
    if (!call.owns_lock()) return -1;
    if (!initialized_ || LoginAborted(generation)) {
        return Fail(-1, "log-in cancelled");
    }
    // A live, logged-in link is not replaced silently; a lost or half-open one is torn down just
    // below.
    if (link_ && link_->Alive() && LoggedIn()) {
        return Fail(-1, "already logged in; log out first");
    }
    // Drops whatever is left of an earlier link before a new connect.
    Teardown();
    {
        // An abort since entry was seen above; a signal left from an earlier one is stale.
        std::lock_guard lock(abort_mutex_);
        uint64_t stale = 0;
        // The read is non-blocking, so with nothing signalled it fails at once and is ignored; it
        // only clears the counter.
        [[maybe_unused]] const ssize_t drained =
            abort_event_ >= 0 ? ::read(abort_event_, &stale, sizeof stale) : 0;
        if (LoginAborted(generation)) return Fail(-1, "log-in cancelled");
    }
    std::string error;
    // The abort event goes along so an abort can wake a connect still under way.
    const int fd = ConnectTcp(host, port, timeouts_.connect_ms, error, abort_event_);
    if (fd < 0) {
        return LoginAborted(generation) ? Fail(-1, "log-in cancelled") : Fail(kConnectError, error);
    }
    std::unique_ptr<LinkStream> stream =
        link_opener_(fd, timeouts_.connect_ms, error, abort_event_);
    if (!stream) {
        return LoginAborted(generation) ? Fail(-1, "log-in cancelled") : Fail(kConnectError, error);
    }
    {
        std::lock_guard lock(abort_mutex_);
        if (LoginAborted(generation)) {
            return Fail(-1, "log-in cancelled");
        }
        // Published under abort_mutex_ after the last check: an abort either comes later and shuts
        // this socket down, or came earlier and was caught just above.
        login_fd_ = stream->Fd();
    }
    const int result = Login(stream, user, password, generation);
    {
        std::lock_guard lock(abort_mutex_);
        // Cleared before return, so a later abort never shuts down a descriptor that may already
        // be closed or reused.
        login_fd_ = -1;
    }
    return result;
}

bool NetCtrl::LoginAborted(uint64_t generation) const {
    return abort_generation_.load() != generation;
}

int NetCtrl::Login(std::unique_ptr<LinkStream>& stream, const std::string& user,
                   const std::string& password, uint64_t generation) {
    MessageDecoder decoder;
    Message message;
    std::string error;
    ClientOpening opening;
    try {
        // The opening depends on the password and on the stream's own binding, so the tags
        // computed from it are tied to this stream.
        opening = OpenLogin(password, stream->Binding());
    } catch (const std::exception& e) {
        return Fail(-1, std::string("log-in: ") + e.what());
    }
    // Each exchange of the log-in, its send included, ends by its limit.
    Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeouts_.exchange_ms);
    // Both the send and the receive draw on the same deadline: a send that took 700 ms of a 1000
    // ms limit leaves 300 ms for the reply.
    if (!SendMessage(*stream, {1, Hello{user, opening.share}}, MsLeft(until), error) ||
        !RecvMessage(*stream, decoder, MsLeft(until), message, error)) {
        return Fail(-1, "log-in: " + error);
    }
    const auto* challenge = std::get_if<Challenge>(&message.body);
    if (challenge == nullptr) {
        return Fail(-1, std::string("log-in: the recorder sent ") + TypeName(TypeOf(message.body)) +
                            " instead of a challenge");
    }
    // FinishLogin returns no tags when the peer's share cannot be used; that is taken as a peer
    // that is not a recorder.
    const std::optional<LoginTags> tags =
        FinishLogin(opening, user, challenge->share, stream->Binding());
    if (!tags) {
        return Fail(kConnectError, "the peer's log-in share is no group element (not a recorder)");
    }
    until = Clock::now() + std::chrono::milliseconds(timeouts_.exchange_ms);
    if (!SendMessage(*stream, {2, netproto::Login{tags->client}}, MsLeft(until), error) ||
        !RecvMessage(*stream, decoder, MsLeft(until), message, error)) {
        return Fail(-1, "log-in: " + error);
    }
    const auto* reply = std::get_if<LoginReply>(&message.body);
    if (reply == nullptr) {
        return Fail(-1, std::string("log-in: the recorder sent ") + TypeName(TypeOf(message.body)) +
                            " instead of a log-in answer");
    }
    if (reply->result < 0) {
        // Only the three refusal codes are passed on; any other negative result becomes -1.
        const int code = IsRefusal(reply->result) ? reply->result : -1;
        return Fail(code,
                    "the recorder refused the log-in (" + std::to_string(reply->result) + ")");
    }
    // Whoever answers without knowing the password, or across a relay, is not the recorder:
    // the connection is dropped without another word.
    if (!SameTag(reply->tag, tags->recorder)) {
        return Fail(kConnectError,
                    "the peer could not prove it knows the password (not the recorder, or a "
                    "relay in between); not logged in");
    }
    {
        std::lock_guard lock(info_mutex_);
        info_ = reply->info;
        // The recorder's disk count is clamped to 0..kDvrMaxDisks: -3 becomes 0, and a count over
        // the maximum becomes kDvrMaxDisks.
        info_.nDiskCount = std::min(std::max(info_.nDiskCount, 0), kDvrMaxDisks);
    }
    // The new link starts with an empty queue, no broken channels and no span mark.
    frames_.Clear();
    link_ = std::make_unique<RecorderLink>(
        std::move(stream), std::move(decoder), timeouts_, frames_, state_,
        [this](const std::string& why) { Fail(-1, "the link to the recorder is lost: " + why); });
    {
        // From here an abort reaches the link; one that came before ends the log-in.
        std::lock_guard lock(abort_mutex_);
        // The link is made public only if no abort came since entry; otherwise it is closed again
        // and the log-in fails.
        if (!LoginAborted(generation)) {
            open_link_ = link_.get();
            state_.SetUnlessLost(kLinkLoggedIn);
            return reply->result;
        }
    }
    link_->ExpectClose();
    link_->Close();
    link_.reset();
    return Fail(-1, "log-in cancelled");
}

int NetCtrl::DisConnect() {
    const CallLock call = TakeOver();
    Teardown();
    return 0;
}

int NetCtrl::ResetNetWork() {
    const CallLock call = TakeOver();
    Teardown();
    return 0;
}

int NetCtrl::AbortCalls() {
    std::lock_guard lock(abort_mutex_);
    AbortLoginLocked();
    if (open_link_ != nullptr) {
        open_link_->Abort();
        state_.Reset();
    }
    return 0;
}

std::chrono::milliseconds NetCtrl::Ceiling() const {
    // The larger of the two limits: with exchange_ms 5000 and a ceiling of 3000, a call waits at
    // most 5000 ms for its turn and its answer together.
    return std::chrono::milliseconds(
        std::max(timeouts_.exchange_ceiling_ms, timeouts_.exchange_ms));
}

NetCtrl::CallLock NetCtrl::TakeTurn(Clock::time_point started) {
    if (!call_turn_.LockBy(started + Ceiling())) {
        Fail(-1, "the call before this one to the recorder did not end in " +
                     std::to_string(Ceiling().count()) + " ms");
        // A lock that does not own the turn: callers check owns_lock, and its destruction lets
        // nothing go.
        return CallLock(call_turn_, std::defer_lock);
    }
    // LockBy already took the turn, so the lock only adopts it.
    return CallLock(call_turn_, std::adopt_lock);
}

// Aborting a log-in first lets one that holds the turn give it up; when the turn is still taken,
// the open link's call is aborted too and the turn is then waited for with no limit.
NetCtrl::CallLock NetCtrl::TakeOver() {
    AbortLogin();
    CallLock call(call_turn_, std::try_to_lock);
    if (!call.owns_lock()) {
        AbortCalls();
        call.lock();
    }
    return call;
}

void NetCtrl::AbortLogin() {
    std::lock_guard lock(abort_mutex_);
    AbortLoginLocked();
}

void NetCtrl::AbortLoginLocked() {
    // The generation bump is what every LoginAborted compares against; the event write wakes a
    // connect in progress.
    abort_generation_.fetch_add(1);
    const uint64_t one = 1;
    // Fails only when the counter is already full, which wakes the connect all the same.
    [[maybe_unused]] const ssize_t signalled =
        abort_event_ >= 0 ? ::write(abort_event_, &one, sizeof one) : 0;
    // Shutting the log-in socket down ends any send or receive of the log-in exchanges under way.
    if (login_fd_ >= 0) {
        ::shutdown(login_fd_, SHUT_RDWR);
    }
}

void NetCtrl::Teardown() {
    if (link_) {
        {
            std::lock_guard lock(abort_mutex_);
            // Cleared first, under abort_mutex_, so AbortCalls never reaches a link that is being
            // closed and freed.
            open_link_ = nullptr;
        }
        if (link_->Alive()) {
            link_->ExpectClose();
            Message answer;
            std::string error;
            // A courtesy: not held past its own limit by a stream still arriving.
            link_->Exchange(Logout{}, MsgType::kAck, AnswerEffect::kNone, timeouts_.logout_ms,
                            Clock::now() + std::chrono::milliseconds(timeouts_.logout_ms), answer,
                            error);
        }
        link_->Close();
        link_.reset();
    }
    frames_.Clear();
    state_.Reset();
    std::lock_guard lock(info_mutex_);
    info_ = {};
}

_DVR_MACHINE_INFO_ NetCtrl::GetMachineInfe() {
    _DVR_MACHINE_INFO_ info;
    {
        std::lock_guard lock(info_mutex_);
        info = info_;
    }
    // The link state is read at the time of the call, not kept in info_.
    info.nLinkState = state_.Get();
    return info;
}

bool NetCtrl::LoggedIn() const {
    const int state = state_.Get();
    return state == kLinkLoggedIn || state == kLinkStreaming;
}

template <typename Answer>
int NetCtrl::Request(Body request, AnswerEffect effect, Answer& answer) {
    const Clock::time_point started = Clock::now();
    // Checked before the lock, so nobody waits behind a log-in to be told there is no link.
    if (!LoggedIn()) {
        return NotLoggedIn();
    }
    const CallLock call = TakeTurn(started);
    if (!call.owns_lock()) return -1;
    return RequestLocked(std::move(request), effect, answer, started);
}

template <typename Answer>
int NetCtrl::RequestLocked(Body request, AnswerEffect effect, Answer& answer,
                           Clock::time_point started) {
    const MsgType request_type = TypeOf(request);
    if (!link_ || !link_->Alive()) {
        return Fail(-1, "the link to the recorder is lost" +
                            (link_ ? ": " + link_->Error() : std::string()));
    }
    Message reply;
    std::string error;
    if (!link_->Exchange(std::move(request), Answer::kType, effect, timeouts_.exchange_ms,
                         started + Ceiling(), reply, error)) {
        return Fail(-1, error);
    }
    if (const auto* ack = std::get_if<Ack>(&reply.body)) {
        // An Ack where another answer was expected is a refusal: its negative result is the code,
        // or -1 when it is not negative.
        if constexpr (!std::is_same_v<Answer, Ack>) {
            return Fail(ack->result < 0 ? ack->result : -1, std::string("the recorder refused ") +
                                                                TypeName(request_type) + " (" +
                                                                std::to_string(ack->result) + ")");
        } else if (ack->result < 0) {
            return Fail(ack->result, std::string("the recorder refused ") + TypeName(request_type) +
                                         " (" + std::to_string(ack->result) + ")");
        }
    }
    // Reached with an Ack body only when Answer is Ack; a body of any type other than Answer would
    // make std::get throw.
    answer = std::get<Answer>(std::move(reply.body));
    return 0;
}

int NetCtrl::RequestAck(Body request, AnswerEffect effect) {
    Ack ack;
    const int rc = Request(std::move(request), effect, ack);
    // A non-negative result from the recorder's Ack reaches the caller as the call's return value.
    return rc < 0 ? rc : ack.result;
}

int NetCtrl::GetMachineDiskInfo() {
    DiskReply reply;
    const int rc = Request(DiskQuery{}, AnswerEffect::kNone, reply);
    if (rc < 0) {
        return rc;
    }
    std::lock_guard lock(info_mutex_);
    info_.nDiskCount = reply.disk_count;
    // The recorder's disk table is copied whole, as big as info_.disk.
    std::memcpy(info_.disk, reply.disks, sizeof info_.disk);
    return 0;
}

int NetCtrl::GetMachineLedInfo() {
    LampReply reply;
    const int rc = Request(LampQuery{}, AnswerEffect::kNone, reply);
    if (rc < 0) {
        return rc;
    }
    std::lock_guard lock(info_mutex_);
    info_.nLedLow = reply.lamp_low;
    info_.nLedHigh = reply.lamp_high;
    return 0;
}

int NetCtrl::SetNetParameter(int rate, int fps, int reserved) {
    return RequestAck(SetNetParam{rate, fps, reserved}, AnswerEffect::kNone);
}

int NetCtrl::NetLocalViewPlay(int channel_mask, int send_audio) {
    return RequestAck(LiveStart{static_cast<uint32_t>(channel_mask), send_audio},
                      AnswerEffect::kLiveStarted);
}

int NetCtrl::StopNetLocalView() {
    const int rc = RequestAck(LiveStop{}, AnswerEffect::kLiveStopped);
    // Success reads as 1, whatever non-negative result the recorder gave.
    return rc < 0 ? rc : 1;
}

int NetCtrl::CreateNetKeyFrame() { return RequestAck(KeyFrame{}, AnswerEffect::kNone); }

int NetCtrl::IsHavePicBuf() { return frames_.Count(); }

int NetCtrl::WaitForPicBuf(int wait_ms) { return frames_.WaitForFrame(wait_ms) ? 1 : 0; }

void NetCtrl::TakePicBufs(std::vector<FrameQueue::Taken>& frames) { frames_.TakeAll(frames); }

void NetCtrl::RecyclePicBufs(std::vector<FrameQueue::Taken>& frames) { frames_.Recycle(frames); }

uint64_t NetCtrl::PicWakes() { return frames_.Wakes(); }

int NetCtrl::WaitForPicBufOrWake(uint64_t seen_wakes) {
    return frames_.WaitForFrameOrWake(seen_wakes) ? 1 : 0;
}

void NetCtrl::WakePicWaiters() { frames_.WakeAll(); }

// data must have room for the frame's whole payload, because Pop copies it without a size; head
// receives the raw bytes of a frame head.
int NetCtrl::GetRawPicBuf(char* head, char* data) {
    if (head == nullptr || data == nullptr) {
        return -1;
    }
    _NET_FRAME_HEAD_ frame_head;
    const int size_bytes = frames_.Pop(frame_head, reinterpret_cast<uint8_t*>(data));
    if (size_bytes < 0) {
        return -1;
    }
    std::memcpy(head, &frame_head, sizeof frame_head);
    return size_bytes;
}

int NetCtrl::SendNetCommand(_NET_COMMAND_ command) {
    return RequestAck(Command{command}, AnswerEffect::kNone);
}

int NetCtrl::GetDvrMacPara(NET_MAC_SET_PARA* para) {
    if (para == nullptr) {
        return Fail(-1, "no parameter record to fill");
    }
    ParaReply reply;
    const int rc = Request(ParaGet{}, AnswerEffect::kNone, reply);
    if (rc < 0) {
        return rc;
    }
    if (reply.result < 0) {
        return Fail(reply.result,
                    "the recorder has no parameters (" + std::to_string(reply.result) + ")");
    }
    *para = reply.para;
    // The recorder's non-negative result is returned as the call's result.
    return reply.result;
}

int NetCtrl::SetDvrMacPara(const NET_MAC_SET_PARA* para) {
    if (para == nullptr) {
        return Fail(-1, "no parameter record to send");
    }
    return RequestAck(ParaSet{*para}, AnswerEffect::kNone);
}

int NetCtrl::NetPlayFile(long start_s, long end_s, int channel_mask, int audio, int fast) {
    // Checks 0 <= start <= end <= 86400: 3600..7200 is sent, 7200..3600 and 0..86401 are refused.
    if (start_s < 0 || end_s > kDaySeconds || start_s > end_s) {
        return Fail(-1, "play span " + std::to_string(start_s) + ".." + std::to_string(end_s) +
                            " is not within one day");
    }
    return RequestAck(PlayStart{static_cast<int32_t>(start_s), static_cast<int32_t>(end_s),
                                static_cast<uint32_t>(channel_mask), audio, fast},
                      AnswerEffect::kPlayStarted);
}

int NetCtrl::StopNetPlayFile() { return RequestAck(PlayStop{}, AnswerEffect::kPlayStopped); }

int NetCtrl::TimeToSearchRecList(long date_key, _QRF_FILESHOWINFO* list, int page) {
    // The day key must fit in 32 bits, since it is sent as an int32_t.
    if (list == nullptr || page < 0 || date_key < 0 || date_key > INT32_MAX) {
        return Fail(-1, "record search needs a page list, a page >= 0 and a day key");
    }
    RecListReply reply;
    const int rc =
        Request(RecListQuery{static_cast<int32_t>(date_key), page}, AnswerEffect::kNone, reply);
    if (rc < 0) {
        return rc;
    }
    if (reply.result < 0) {
        return Fail(reply.result, "no record page " + std::to_string(page) + " (" +
                                      std::to_string(reply.result) + ")");
    }
    // The whole page is zeroed first, so slots past the entries the recorder sent read as empty.
    std::memset(list, 0, sizeof(_QRF_FILESHOWINFO) * kRecListPageEntries);
    std::copy(reply.entries.begin(), reply.entries.end(), list);
    return reply.result;
}

int NetCtrl::ExecuteShell(const char* command) {
    // strlen runs only on a non-null, non-empty command.
    if (command == nullptr || *command == '\0' || std::strlen(command) > kMaxShellBytes) {
        return Fail(-1, "shell command empty or over " + std::to_string(kMaxShellBytes) + " bytes");
    }
    return RequestAck(Shell{command}, AnswerEffect::kNone);
}

int NetCtrl::NetSendUpdateFile(const char* local_path, const char* remote_path) {
    if (local_path == nullptr || remote_path == nullptr || *remote_path == '\0' ||
        std::strlen(remote_path) > kMaxRemotePathBytes) {
        return Fail(-1, "upload needs a local file and a remote path of 1.." +
                            std::to_string(kMaxRemotePathBytes) + " bytes");
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(local_path, "rb"),
                                                         &std::fclose);
    struct stat info {};
    // Only a regular file is sent, as its size from fstat is announced before its body.
    if (!file || ::fstat(::fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
        return Fail(-1, std::string("cannot read the file ") + local_path);
    }
    const auto size_bytes = static_cast<uint64_t>(info.st_size);
    if (size_bytes > kMaxUploadFileBytes) {
        return Fail(-1, std::string(local_path) + " is over " +
                            std::to_string(kMaxUploadFileBytes) + " bytes");
    }
    // Timed from here, so opening and checking the local file does not use up the wait for the
    // turn.
    const Clock::time_point started = Clock::now();
    if (!LoggedIn()) {
        return NotLoggedIn();
    }
    // The whole file goes in one conversation, so no other request lands between its chunks.
    const CallLock call = TakeTurn(started);
    if (!call.owns_lock()) return -1;
    Ack begun;
    // RequestLocked rather than Request, since this call already holds the turn.
    const int rc =
        RequestLocked(UploadBegin{remote_path, size_bytes}, AnswerEffect::kNone, begun, started);
    if (rc < 0) {
        return rc;
    }
    return SendFileBody(file.get(), size_bytes);
}

int NetCtrl::SendFileBody(std::FILE* file, uint64_t size_bytes) {
    std::string error;
    UploadChunk chunk;
    bool read_failed = false;
    for (uint64_t sent = 0; sent < size_bytes;) {
        // Each chunk is at most kMaxUploadChunkBytes: a file of two and a half limits goes as two
        // full chunks and one half chunk.
        chunk.data.resize(std::min<uint64_t>(kMaxUploadChunkBytes, size_bytes - sent));
        const std::size_t got = std::fread(chunk.data.data(), 1, chunk.data.size(), file);
        if (got == 0) {
            read_failed = true;  // UploadEnd below makes the recorder drop the partial file
            break;
        }
        // A short read sends only the bytes read, and the loop reads on from there.
        chunk.data.resize(got);
        if (!link_->Send(chunk, error)) {
            return Fail(-1, "upload: " + error);
        }
        sent += got;
    }
    // Each piece had its own limit to leave; the recorder's verdict has a request's.
    Message answer;
    // UploadEnd is sent even after a read failure, so the recorder always gets the end of the
    // upload.
    if (!link_->Exchange(UploadEnd{}, MsgType::kAck, AnswerEffect::kNone, timeouts_.exchange_ms,
                         Clock::now() + Ceiling(), answer, error)) {
        return Fail(-1, "upload: " + error);
    }
    // The answer is expected as an Ack; any other body type would make std::get throw.
    const int result = std::get<Ack>(answer.body).result;
    // A read failure is reported even when the recorder answered without an error.
    if (read_failed) {
        return Fail(-1, "upload: the local file could not be read to its end");
    }
    if (result < 0) {
        return Fail(result, "the recorder did not store the file (" + std::to_string(result) + ")");
    }
    return 0;
}

int NetCtrl::NotLoggedIn() {
    if (state_.Get() != kLinkLost) {
        return Fail(-1, "not logged in");
    }
    // The reason is the link's; a call still under way holds it, and is not waited for.
    const CallLock call(call_turn_, std::try_to_lock);
    return Fail(-1, "the link to the recorder is lost" +
                        (call.owns_lock() && link_ ? ": " + link_->Error() : std::string()));
}

std::string NetCtrl::LastError() const {
    std::lock_guard lock(error_mutex_);
    return last_error_;
}

// Returns code, so a caller ends in one line with return Fail(...); only the latest message is
// kept.
int NetCtrl::Fail(int code, std::string why) {
    std::lock_guard lock(error_mutex_);
    last_error_ = std::move(why);
    return code;
}
