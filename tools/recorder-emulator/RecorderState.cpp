/*
 * Holds the shared state of one emulated recorder and slows repeated wrong log-ins from one
 * address. A session calls LoginTurnUs to learn when its log-in may be checked, OpenLogin to
 * answer the Hello, then Login. Login records the outcome in LoginPenalties and adds the user to
 * the logged-in multiset; Logout removes one entry. After construction, every member that changes
 * (users, lamp word, parameters, journal, fault targets, penalties) is touched only under mutex_,
 * while configuration, sandbox, loops, schedule and identity are const and read without it. Record
 * methods append to the journal, which Journal returns as a copy taken under the lock.
 */
#include "tools/recorder-emulator/RecorderState.h"

#include "platform/netctrl/protocol/TlsIdentity.h"
#include "tools/recorder-emulator/ChannelStream.h"

#include <sodium.h>

#include <algorithm>

namespace {

// Parameters of a recorder fresh from the factory: every picture value in the middle of its
// list, PTZ at 9600 baud, address 1, best encoding.
NET_MAC_SET_PARA FactoryPara(int series) {
    // Value-initialised, so any field not set below starts at zero.
    NET_MAC_SET_PARA p{};
    for (int c = 0; c < 16; ++c) {
        p.brightness[c] = p.hue[c] = p.contrast[c] = p.saturation[c] = 50;
        p.hDelay[c] = 32;
        p.vDelay[c] = 5;
        p.spotTime[c] = 5;
        p.ptzBaud[c] = 3;
        p.ptzAddress[c] = 0;
        p.ptzProtocol[c] = 0;
        p.encodeQuality[c] = series == 7 ? 2 : 0;  // "high" sits at either end of the list
        p.encodeFps[c] = 3;
    }
    p.resolution = series == 7 ? 0 : 1;  // CIF
    return p;
}

// Returns the first account with this name, or null. The pointer points into config_.users, which
// is const and lives as long as the state.
const UserAccount* FindUser(const std::vector<UserAccount>& users, const std::string& name) {
    const auto it = std::find_if(users.begin(), users.end(),
                                 [&](const UserAccount& u) { return u.name == name; });
    return it == users.end() ? nullptr : &*it;
}

}  // namespace

int64_t LoginPenalties::DelayUs(int failures) {
    if (failures <= 0) return 0;
    // Each further failure doubles the delay: failures 1 gives 100 ms, 3 gives 400 ms, and 7 would
    // give 6.4 s but is capped at 4 s. Capping the shift at 30 keeps a long run of failures from
    // shifting past the width of int64_t.
    const int doublings = std::min(failures - 1, 30);
    return std::min(kFirstDelayUs << doublings, kMaxDelayUs);
}

int64_t LoginPenalties::Turn(const std::string& address, int64_t now_us) {
    const auto it = penalties_.find(address);
    if (it == penalties_.end()) return now_us;
    Penalty& p = it->second;
    // Forgetting is checked only here, so a stale entry stays in the map until its address tries
    // again.
    if (now_us - p.last_failure_us > kForgetUs) {
        penalties_.erase(it);
        return now_us;
    }
    // Each call moves the next turn on by the current delay. Two log-ins at once from an address
    // with 2 failures therefore get now and now + 200 ms.
    const int64_t turn_us = std::max(now_us, p.next_turn_us);
    p.next_turn_us = turn_us + DelayUs(p.failures);
    return turn_us;
}

void LoginPenalties::Record(const std::string& address, bool wrong_password, int64_t now_us) {
    if (!wrong_password) {
        // A correct password clears the address's whole history at once.
        penalties_.erase(address);
        return;
    }
    Penalty& p = penalties_[address];
    ++p.failures;
    p.last_failure_us = now_us;
    // The max keeps a turn already queued further out from being pulled earlier.
    p.next_turn_us = std::max(p.next_turn_us, now_us + DelayUs(p.failures));
}

// schedule_ reads config_ after config has been moved into it. This works only because config_ is
// declared before schedule_, and members are initialised in declaration order.
RecorderState::RecorderState(RecorderConfig config, std::filesystem::path sandbox,
                             std::vector<std::shared_ptr<const FrameLoop>> loops,
                             std::shared_ptr<const netproto::TlsIdentity> identity)
    : config_(std::move(config)),
      sandbox_(std::move(sandbox)),
      loops_(std::move(loops)),
      schedule_(std::make_shared<DaySchedule>(config_.day_schedule, config_.first_record_day,
                                              config_.last_record_day, config_.channel_count)),
      identity_(std::move(identity)),
      lamp_word_(config_.lamp_word),
      para_(FactoryPara(config_.type_code / 1000)) {}

RecorderState::~RecorderState() = default;

std::vector<ChannelStream> RecorderState::MakeChannelStreams(uint32_t mask) const {
    std::vector<ChannelStream> streams;
    for (int c = 0; c < config_.channel_count; ++c) {
        // (mask >> c) & 1 tests channel c: mask 0x5 gives channels 0 and 2. Bits above
        // channel_count are ignored, so ~0u yields every channel.
        if (mask >> c & 1) streams.emplace_back(c, config_.channel_formats[c], loops_[c]);
    }
    return streams;
}

int64_t RecorderState::LoginTurnUs(const std::string& address, int64_t now_us) {
    std::lock_guard lock(mutex_);
    return penalties_.Turn(address, now_us);
}

std::optional<netproto::RecorderAnswer> RecorderState::OpenLogin(
    const std::string& user, const netproto::Share& client_share,
    const netproto::ChannelBinding& binding) const {
    const UserAccount* account = FindUser(config_.users, user);
    std::string password;
    if (account != nullptr) {
        password = account->password;
    } else {
        // No client can know it, and it costs the same work as a real one.
        if (sodium_init() < 0) return std::nullopt;
        password.resize(32);
        randombytes_buf(password.data(), password.size());
    }
    return netproto::AnswerLogin(password, user, client_share, binding);
}

int32_t RecorderState::Login(const std::string& user, const netproto::RecorderAnswer& answer,
                             const netproto::Tag& client_tag, const std::string& address,
                             int64_t now_us, int* level) {
    const UserAccount* account = FindUser(config_.users, user);
    // An unknown user is always refused here, whatever tag the client shows.
    const bool proved = account != nullptr && netproto::SameTag(client_tag, answer.tags.client);
    std::lock_guard lock(mutex_);
    // The outcome is recorded before the -3 and -4 checks. A correct password therefore clears the
    // address's penalties even if the log-in is then refused.
    penalties_.Record(address, !proved, now_us);
    if (!proved) return -2;
    // Only one level-2 user may be logged in at a time; this also refuses a second log-in under
    // the same level-2 name.
    if (account->level == 2) {
        for (const std::string& name : logged_in_) {
            const UserAccount* other = FindUser(config_.users, name);
            if (other && other->level == 2) return -3;
        }
    }
    // Duplicate names in the multiset each count against max_users.
    if (logged_in_.size() >= static_cast<size_t>(config_.max_users)) return -4;
    logged_in_.insert(user);
    *level = account->level;
    return 0;
}

void RecorderState::Logout(const std::string& user) {
    std::lock_guard lock(mutex_);
    const auto it = logged_in_.find(user);
    // Erasing by iterator removes one entry only, so a user logged in twice stays logged in once.
    if (it != logged_in_.end()) logged_in_.erase(it);
}

_DVR_MACHINE_INFO_ RecorderState::MachineInfo(int user_level) const {
    _DVR_MACHINE_INFO_ info{};
    info.nTypeCode = config_.type_code;
    // LampWord takes mutex_ itself, so MachineInfo must be called without holding it, since
    // std::mutex is not recursive.
    const uint32_t lamps = LampWord();
    // The low byte and the next byte go out separately: a lamp word of 0x0120 gives nLedLow 0x20
    // and nLedHigh 0x01.
    info.nLedLow = static_cast<int32_t>(lamps & 0xff);
    info.nLedHigh = static_cast<int32_t>(lamps >> 8 & 0xff);
    info.nDiskCount = DiskCount();
    for (int i = 0; i < info.nDiskCount; ++i)
        info.disk[i] = Disk();
    info.nCodec = config_.codec_word;
    info.nUserLevel = user_level;
    info.nLinkState = kLinkLoggedIn;
    info.nAudioMask = static_cast<int32_t>(config_.audio_mask);
    return info;
}

int32_t RecorderState::DiskCount() const { return config_.disk_count; }

_DVR_DISK_INFO_ RecorderState::Disk() const {
    _DVR_DISK_INFO_ disk{};
    disk.nSizeMB = config_.disk_size_mb;
    disk.nFreePercent = config_.disk_free_percent;
    disk.nFirstTime = static_cast<int32_t>(schedule_->EarliestTime());
    disk.nLastTime = static_cast<int32_t>(schedule_->LatestTime());
    return disk;
}

uint32_t RecorderState::LampWord() const {
    std::lock_guard lock(mutex_);
    return lamp_word_;
}

void RecorderState::RecordCommand(const _NET_COMMAND_& command) {
    std::lock_guard lock(mutex_);
    journal_.commands.push_back(command);
    // Only the REC key changes the lamp word, and it only sets the record bit.
    if (command.nCommand == kNetCommandKey && command.nSubCode == kKeyRec) {
        lamp_word_ |= kRecordLamp;
    }
}

void RecorderState::RecordNetParameter(int32_t rate, int32_t fps) {
    std::lock_guard lock(mutex_);
    journal_.net_parameters.push_back({rate, fps});
}

void RecorderState::RecordLiveRequest(uint32_t mask, int32_t send_audio) {
    std::lock_guard lock(mutex_);
    journal_.live_requests.push_back({mask, send_audio});
}

void RecorderState::RecordKeyFrameRequest() {
    std::lock_guard lock(mutex_);
    ++journal_.key_frame_requests;
}

void RecorderState::RecordFault(Fault fault) {
    std::lock_guard lock(mutex_);
    journal_.faults.push_back(fault);
}

size_t RecorderState::RecordPlayRequest(const PlayRequestRecord& request) {
    std::lock_guard lock(mutex_);
    journal_.play_requests.push_back(request);
    // The index lets the caller find this record again in RecordPlayKeyFrames.
    return journal_.play_requests.size() - 1;
}

void RecorderState::RecordPlayKeyFrames(size_t request, int64_t elapsed_us) {
    std::lock_guard lock(mutex_);
    // An index that is out of range is ignored.
    if (request < journal_.play_requests.size()) {
        journal_.play_requests[request].first_key_frames_us = elapsed_us;
    }
}

void RecorderState::RecordShell(const std::string& command) {
    std::lock_guard lock(mutex_);
    journal_.shell_commands.push_back(command);
}

void RecorderState::RecordUpload(UploadedFile file) {
    std::lock_guard lock(mutex_);
    journal_.uploads.push_back(std::move(file));
}

NET_MAC_SET_PARA RecorderState::Para() const {
    std::lock_guard lock(mutex_);
    return para_;
}

void RecorderState::SetPara(const NET_MAC_SET_PARA& para) {
    std::lock_guard lock(mutex_);
    para_ = para;
    ++journal_.para_sets;
}

void RecorderState::Attach(FaultTarget* target) {
    std::lock_guard lock(mutex_);
    targets_.insert(target);
}

void RecorderState::Detach(FaultTarget* target) {
    std::lock_guard lock(mutex_);
    targets_.erase(target);
}

void RecorderState::InjectFault(Fault fault, int duration_ms) {
    std::lock_guard lock(mutex_);
    // Inject runs while mutex_ is held, so a target must not call back into a RecorderState method
    // that locks. Once Detach returns, the target gets no further Inject.
    for (FaultTarget* target : targets_)
        target->Inject(fault, duration_ms);
}

RecorderJournal RecorderState::Journal() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller sees one consistent snapshot while sessions keep appending.
    return journal_;
}

std::vector<std::string> RecorderState::LoggedInUsers() const {
    std::lock_guard lock(mutex_);
    return {logged_in_.begin(), logged_in_.end()};
}
