/*
 * Writes and reads a recording pair: an index file of fixed-size frame headers and a data file of
 * payloads placed back to back. When writing, WriteFrame opens a pair on the first accepted frame,
 * appends the payload to data_out_ and then the header to index_out_, both through the shared
 * writer_, and hands over or syncs buffers when they are due. Past the roll-over size, or on a
 * failed write, the pair is closed and trimmed to whole frames, and the next frame opens a new
 * pair. When reading, OpenForRead loads the whole index into memory, ScanIndex tallies the
 * channels, and SeekPercent and ReadFrame move read_position_ through it, fetching payloads from
 * data_file_ by offset. Public members other than the static check and the destructor take mutex_,
 * and every *Locked helper expects it to be held.
 */
#include "common/record/QmxFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/record/QmxIndexHead.h"
#include "platform/profile/HomeFolder.h"

namespace {

// Suffixes _1, _2, ... tried when a name is taken (same second, same directory).
constexpr int kNameAttempts = 1000;

// A missing path and a plain file both give false, which sends OpenPair back to the home folder.
bool IsDirectory(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// yyyymmdd_hhmmss of the time broken down as UTC. A negative frame time has no calendar form
// on the recorder's side; the pair is then named from the time it is written.
std::string NameFromTime(int32_t frame_time) {
    // A negative frame time falls back to the current wall-clock time.
    const std::time_t when =
        frame_time >= 0 ? static_cast<std::time_t>(frame_time) : std::time(nullptr);
    std::tm utc{};
    // A time gmtime_r cannot break down is named as the epoch, giving "19700101_000000".
    if (gmtime_r(&when, &utc) == nullptr) {
        utc = std::tm{};
        utc.tm_year = 70;
        utc.tm_mday = 1;
    }
    char name[64];
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted before printing.
    std::snprintf(name, sizeof name, "%04d%02d%02d_%02d%02d%02d", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return name;
}

// Only differences against deadlines use this value, so the monotonic clock keeps wall-clock
// changes from moving them. For example, tv_sec 5 and tv_nsec 250000000 give 5250.
int64_t CoarseNow_ms() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

// The match is case-sensitive: "rec.qmx" becomes "rec.qmd", while "rec" and "rec.QMX" get ".qmd"
// appended.
std::string DataPath(const std::string& index_path) {
    const std::string extension = ".qmx";
    if (index_path.size() >= extension.size() &&
        index_path.compare(index_path.size() - extension.size(), extension.size(), extension) ==
            0) {
        return index_path.substr(0, index_path.size() - extension.size()) + ".qmd";
    }
    return index_path + ".qmd";
}

}  // namespace

// writer_ is declared before both files, so it already exists when they are given it. Written
// behind, the writer keeps kBuffersWaiting buffers queued, and both files get larger buffers and
// reserves.
CQmxFile::CQmxFile(Writes writes)
    : writer_(writes == Writes::kBehind ? kBuffersWaiting : 0),
      data_out_(writer_, kDataFile, kDataBufferBytes,
                writes == Writes::kBehind ? kDataReserveBehindBytes : kDataReserveBytes),
      index_out_(writer_, kIndexFile,
                 writes == Writes::kBehind ? kIndexBufferBehindBytes : kIndexBufferBytes,
                 writes == Writes::kBehind ? kIndexReserveBehindBytes : kIndexReserveBytes),
      directory_(HomeFolder()) {
    // Makes the writer put the data's bytes out before the index records that point at them.
    index_out_.WriteAfter(data_out_);
}

// Takes no lock, so no other thread may use the object while it is destroyed.
CQmxFile::~CQmxFile() { CloseFilesLocked(); }

// Only read by OpenPair when no name is set. It is not checked here; OpenPair falls back to the
// home folder when it is not a directory.
int CQmxFile::SetDirectory(const std::string& directory) {
    std::lock_guard<std::mutex> lock(mutex_);
    directory_ = directory;
    return 1;
}

// A non-empty name replaces the time-based name but still goes under directory_ as stored.
int CQmxFile::SetName(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    name_ = name;
    return 1;
}

std::string CQmxFile::Directory() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return directory_;
}

bool CQmxFile::IsOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_ != 0;
}

// For example, a 'V' header on channel 3 within the length limit gives 1, and channel 16 gives
// kBadRecord.
int CQmxFile::CheckFrameHead(const _NET_FRAME_HEAD_& header) {
    const bool type_ok = header.cType == 'V' || header.cType == 'A';
    const bool channel_ok = header.nChannel >= 0 && header.nChannel < kChannels;
    return type_ok && channel_ok && header.nLength <= kMaxRecordedFrameBytes ? 1 : kBadRecord;
}

// Expects mutex_ to be held and first closes any pair or reading state. On failure, *error holds
// errno, so OpenPair can tell EEXIST (the name is taken) from other errors.
int CQmxFile::CreatePair(const std::string& index_path, int* error) {
    CloseFilesLocked();
    *error = 0;
    // Never replaces a file: a pair never truncates another writer's files.
    if (!index_out_.Create(index_path)) {
        *error = errno;
        return kOpenFailed;
    }
    if (!data_out_.Create(DataPath(index_path))) {
        *error = errno;
        index_out_.Close();
        std::remove(index_path.c_str());  // ours, and still empty; the data file is not
        return kOpenFailed;
    }
    // Set before the head is appended, so RemoveEmptyPairLocked can still find both paths if that
    // append fails.
    index_path_ = index_path;
    const _QMX_INDEX_HEAD_ head{};
    if (!index_out_.Append(&head, sizeof head)) {
        *error = errno;
        RemoveEmptyPairLocked();
        return kOpenFailed;
    }
    // The head goes at once: a pair killed before its first sync still starts with it.
    index_out_.HandOverBuffered();
    data_offset_ = 0;
    written_records_ = 0;
    next_sync_offset_ = kSyncBytes;
    next_sync_ms_ = CoarseNow_ms() + kSyncInterval_ms;
    // next_sync_ms_ minus the interval is the current time, so with now at 5000 the first sync is
    // due at 6000 and the first hand-over at 5100.
    next_hand_over_ms_ = next_sync_ms_ - kSyncInterval_ms + kHandOverInterval_ms;
    return 1;
}

int CQmxFile::Create(const std::string& index_path) {
    std::lock_guard<std::mutex> lock(mutex_);
    int error = 0;
    const int result = CreatePair(index_path, &error);
    // A success leaves an earlier error number in place.
    if (result != 1) error_number_ = error;
    return result;
}

int CQmxFile::ErrorNumber() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_number_;
}

// Called with mutex_ held. A set name is used as given; otherwise the directory is trimmed of one
// trailing slash (a lone "/" is kept), checked, and the name comes from the frame time.
int CQmxFile::OpenPair(const _NET_FRAME_HEAD_& first_frame) {
    std::string base;
    if (!name_.empty()) {
        base = name_;
    } else {
        if (directory_.size() > 1 && directory_.back() == '/') {
            directory_.pop_back();
        }
        if (!IsDirectory(directory_)) {
            directory_ = HomeFolder();
        }
        base = NameFromTime(first_frame.nTime);
    }
    // Tries base.qmx, then base_1.qmx up to base_999.qmx. Only EEXIST moves on to the next name;
    // any other error stops the loop.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string path = directory_ + "/" + base;
        if (attempt > 0) {
            path += '_';
            path += std::to_string(attempt);
        }
        path += ".qmx";
        int error = 0;
        if (CreatePair(path, &error) == 1) {
            return 1;
        }
        if (error != EEXIST) {
            error_number_ = error;
            return kOpenFailed;
        }
    }
    error_number_ = EEXIST;
    return kOpenFailed;
}

int CQmxFile::WriteFrame(_NET_FRAME_HEAD_* header, const uint8_t* payload) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A missing header or payload returns before the refused counter and the pair are touched.
    if (header == nullptr || (header->nLength > 0 && payload == nullptr)) {
        return kOpenFailed;
    }
    // The live check admits channels up to 255; a record the reader refuses would break the
    // pair for every reader, so such a frame is left out.
    if (CheckFrameHead(*header) != 1) {
        ++refused_frames_;
        return kBadRecord;
    }
    // The first frame accepted after a close opens the next pair, named from its own time.
    if (open_ == 0) {
        if (OpenPair(*header) != 1) {
            return kOpenFailed;
        }
        open_ = 1;
    }
    // Both files hold room for the frame before it counts as written: a frame that returned 1
    // is in the pair even when the disk fills with the next one.
    if (!data_out_.Append(payload, header->nLength)) {
        return FailWriteLocked(errno);
    }
    // Set in the caller's header before the index append, so the stored record carries the offset
    // and the caller sees it too.
    header->nOffset = static_cast<uint32_t>(data_offset_);
    if (!index_out_.Append(header, sizeof *header)) {
        return FailWriteLocked(errno);
    }
    // Advanced only after both appends succeed, so FailWriteLocked can cut the data file back to
    // the end of the last whole frame.
    data_offset_ += header->nLength;
    ++written_records_;
    ++frames_in_pairs_;
    // The frame that crosses the limit stays in the closing pair; the next frame opens a new one.
    if (data_offset_ > kRollOverBytes) {
        if (!ClosePairLocked()) return kBadRecord;
        return 1;
    }
    SyncWhenDueLocked();
    return 1;
}

// A hand-over is done whenever a sync is due or the hand-over deadline has passed. A sync
// additionally flushes through the writer and moves both sync thresholds on from the current
// offset and time.
void CQmxFile::SyncWhenDueLocked() {
    const int64_t now_ms = CoarseNow_ms();
    const bool sync = data_offset_ >= next_sync_offset_ || now_ms >= next_sync_ms_;
    if (!sync && now_ms < next_hand_over_ms_) return;
    index_out_.HandOverBuffered();  // after the data's buffered bytes
    next_hand_over_ms_ = now_ms + kHandOverInterval_ms;
    if (!sync) return;
    writer_.Sync();
    next_sync_offset_ = data_offset_ + kSyncBytes;
    next_sync_ms_ = now_ms + kSyncInterval_ms;
}

uint64_t CQmxFile::FramesInPairs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_in_pairs_;
}

int CQmxFile::RefusedFrames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return refused_frames_;
}

int CQmxFile::FailWriteLocked(int error) {
    error_number_ = error;
    // The frame that failed leaves no part of itself behind: the pair ends with the last frame
    // written whole.
    data_out_.CutTo(data_offset_);
    KeepWholeFramesLocked();
    // A pair with no whole frame left is deleted rather than kept as an empty recording.
    if (written_records_ == 0) {
        RemoveEmptyPairLocked();
    } else {
        CloseFilesLocked();
    }
    return kBadRecord;
}

// Once the data file is final: the index keeps the records whose payloads lie whole in it, and
// is cut back before any record beyond them is written, so that even after a failed write no
// record reaches the disk ahead of its payload. True when it kept and wrote every record.
bool CQmxFile::KeepWholeFramesLocked() {
    // Walks back from the last record, dropping each one whose payload ends past the data file's
    // size. With a data size of 1000, a record at offset 900 of length 150 (ending at 1050) is
    // dropped. An unreadable record drops them all.
    uint64_t records = written_records_;
    while (records > 0) {
        _NET_FRAME_HEAD_ record;
        if (!index_out_.ReadAt(kIndexHeadBytes + (records - 1) * kRecordBytes, &record,
                               sizeof record)) {
            records = 0;
            break;
        }
        if (uint64_t{record.nOffset} + record.nLength <= data_out_.Size()) break;
        --records;
    }
    const bool written = index_out_.CutTo(kIndexHeadBytes + records * kRecordBytes);
    if (!written) {
        // The index's own write failed: it ends with the last record that reached it whole.
        const uint64_t index_bytes = index_out_.Size();
        // Counts the whole records in what the index actually holds. For example, 56 + 3*36 + 10 =
        // 174 bytes gives (174 - 56) / 36 = 3 records.
        records = index_bytes < kIndexHeadBytes
                      ? 0
                      : std::min(records, (index_bytes - kIndexHeadBytes) / kRecordBytes);
        index_out_.CutTo(kIndexHeadBytes + records * kRecordBytes);
    }
    const bool kept_all = records == written_records_;
    // Keeps FramesInPairs in step with the records that were dropped.
    frames_in_pairs_ -= written_records_ - records;
    written_records_ = records;
    return written && kept_all;
}

bool CQmxFile::ClosePairLocked() {
    // With nothing open there is nothing to write, so this counts as success.
    if (!index_out_.IsOpen() && !data_out_.IsOpen()) return true;
    // Cutting at the current size serves as writing the data out before the index is trimmed
    // against it.
    const bool data_flushed = data_out_.CutTo(data_out_.Size());
    // Saved before KeepWholeFramesLocked can overwrite errno.
    const int data_error = errno;
    const bool index_flushed = KeepWholeFramesLocked();
    if (!data_flushed || !index_flushed) error_number_ = data_flushed ? errno : data_error;
    index_out_.Close();
    data_out_.Close();
    index_path_.clear();
    written_records_ = 0;
    data_offset_ = 0;
    open_ = 0;
    return data_flushed && index_flushed;
}

// A pair that holds no frame is no recording; a full disk would otherwise collect one empty
// pair per attempt.
void CQmxFile::RemoveEmptyPairLocked() {
    // Copied first, because CloseFilesLocked clears index_path_.
    const std::string index_path = index_path_;
    index_out_.Close();
    data_out_.Close();
    // The files are already closed, so the ClosePairLocked inside returns at once and this only
    // resets the state.
    CloseFilesLocked();
    std::remove(index_path.c_str());
    std::remove(DataPath(index_path).c_str());
}

int CQmxFile::Close() {
    CloseFiles();
    return 1;
}

void CQmxFile::CloseFiles() {
    std::lock_guard<std::mutex> lock(mutex_);
    CloseFilesLocked();
}

// Resets both writing and reading state. shrink_to_fit releases the in-memory index.
void CQmxFile::CloseFilesLocked() {
    ClosePairLocked();
    if (data_file_ != nullptr) {
        std::fclose(data_file_);
        data_file_ = nullptr;
    }
    index_path_.clear();
    written_records_ = 0;
    index_buffer_.clear();
    index_buffer_.shrink_to_fit();
    read_position_ = kIndexHeadBytes;
    record_count_ = 0;
    seek_target_ = 0;
    selected_channel_ = -1;
    data_offset_ = 0;
    open_ = 0;
}

int CQmxFile::OpenForRead(const std::string& index_path) {
    std::lock_guard<std::mutex> lock(mutex_);
    CloseFilesLocked();
    std::FILE* index = std::fopen(index_path.c_str(), "rb");
    if (index == nullptr) {
        return kOpenFailed;
    }
    long length = -1;
    if (std::fseek(index, 0, SEEK_END) == 0) {
        length = std::ftell(index);
    }
    // A failed ftell leaves -1, which is below the minimum. The INT_MAX bound keeps record_count_
    // within an int and positions within a uint32_t.
    if (length < kMinIndexBytes || length > INT_MAX || std::fseek(index, 0, SEEK_SET) != 0) {
        std::fclose(index);
        return kOpenFailed;
    }
    index_buffer_.resize(static_cast<size_t>(length));
    const size_t got = std::fread(index_buffer_.data(), 1, index_buffer_.size(), index);
    std::fclose(index);
    if (got != index_buffer_.size()) {
        CloseFilesLocked();
        return kOpenFailed;
    }
    data_file_ = std::fopen(DataPath(index_path).c_str(), "rb");
    if (data_file_ == nullptr) {
        CloseFilesLocked();
        return kOpenFailed;
    }
    // A trailing partial record is ignored: a 300-byte index gives (300 - 56) / 36 = 6 records,
    // leaving 28 bytes unused.
    record_count_ = static_cast<int>((length - kIndexHeadBytes) / kRecordBytes);
    read_position_ = kIndexHeadBytes;
    ScanIndex();
    return 1;
}

_NET_FRAME_HEAD_ CQmxFile::RecordAt(uint32_t position) const {
    _NET_FRAME_HEAD_ record;
    // Does no bounds check: callers keep position + kRecordBytes within IndexEnd(). memcpy avoids
    // an unaligned read.
    std::memcpy(&record, index_buffer_.data() + position, sizeof record);
    return record;
}

uint32_t CQmxFile::IndexEnd() const {
    return kIndexHeadBytes + static_cast<uint32_t>(record_count_) * kRecordBytes;
}

void CQmxFile::ScanIndex() {
    std::memset(channel_present_, 0, sizeof channel_present_);
    std::memset(channel_frames_, 0, sizeof channel_frames_);
    audio_present_ = 0;
    // Starts at the last channel and falls to the lowest video channel present. With no video it
    // stays at 15.
    current_channel_ = kChannels - 1;
    selected_channel_ = -1;
    for (uint32_t position = kIndexHeadBytes; position < IndexEnd(); position += kRecordBytes) {
        const _NET_FRAME_HEAD_ record = RecordAt(position);
        if (record.cType == 'V') {
            // Channels outside the per-channel tables are not counted.
            if (record.nChannel >= 0 && record.nChannel < kChannels) {
                channel_present_[record.nChannel] = 1;
                ++channel_frames_[record.nChannel];
                if (record.nChannel < current_channel_) {
                    current_channel_ = record.nChannel;
                }
            }
        } else if (record.cType == 'A') {
            audio_present_ = 1;
        }
    }
}

int CQmxFile::SelectChannel(int n) {
    std::lock_guard<std::mutex> lock(mutex_);
    // n is 1-based here but stored 0-based, so n = 3 selects channel 2. An invalid n other than -1
    // leaves the current selection unchanged.
    if (n >= 1 && n <= kChannels && channel_present_[n - 1] != 0) {
        current_channel_ = n - 1;
        selected_channel_ = n - 1;
        return 1;
    }
    if (n == -1) {
        selected_channel_ = -1;
    }
    return -1;
}

void CQmxFile::SeekPercent(double percent) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (record_count_ <= 0) {
        return;
    }
    // Also catches NaN, which fails every comparison.
    if (!(percent >= 0)) {
        percent = 0;
    } else if (percent > 100) {
        percent = 100;
    }
    // The format's readers hold one percent in single precision: 50 percent of 200 records
    // is record 99.
    const double one_percent = 0.01f;
    long target = static_cast<long>(percent * one_percent * record_count_);
    if (target >= record_count_) {
        target = record_count_ - 1;
    }
    uint32_t position = kIndexHeadBytes;
    // Searches backward for a video key frame, on the current channel when one is selected. If
    // none is found, reading restarts at the first record.
    for (long k = target; k >= 0; --k) {
        const uint32_t at = kIndexHeadBytes + static_cast<uint32_t>(k) * kRecordBytes;
        const _NET_FRAME_HEAD_ record = RecordAt(at);
        const bool channel_ok = selected_channel_ < 0 || record.nChannel == current_channel_;
        if (record.cType == 'V' && record.nKeyFrame == 1 && channel_ok) {
            position = at;
            break;
        }
    }
    read_position_ = position;
    // Kept so IsSeekTargetReached can report when reading reaches the requested record. It is
    // never 0 here, because positions start at kIndexHeadBytes.
    seek_target_ = kIndexHeadBytes + static_cast<uint32_t>(target) * kRecordBytes;
}

int CQmxFile::ReadFrame(_NET_FRAME_HEAD_* header, uint8_t* payload, uint32_t payload_size_bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (header == nullptr || data_file_ == nullptr || index_buffer_.empty()) {
        return 0;
    }
    const uint32_t end = IndexEnd();
    for (;;) {
        if (read_position_ + kRecordBytes > end) {
            return 0;
        }
        const _NET_FRAME_HEAD_ record = RecordAt(read_position_);
        // Only video from other channels is skipped; audio always passes.
        if (selected_channel_ >= 0 && record.cType == 'V' && record.nChannel != selected_channel_) {
            read_position_ += kRecordBytes;
            continue;
        }
        if (CheckFrameHead(record) != 1) {
            read_position_ += kRecordBytes;
            // The bad record is skipped either way; 0 is returned when no whole record remains
            // after it.
            return read_position_ + kRecordBytes > end ? 0 : kBadRecord;
        }
        *header = record;
        // read_position_ stays on this record, so the caller can retry with a larger buffer; the
        // header has already been copied out.
        if (record.nLength > payload_size_bytes || (record.nLength > 0 && payload == nullptr)) {
            return kPayloadUnread;
        }
        if (std::fseek(data_file_, static_cast<long>(record.nOffset), SEEK_SET) != 0 ||
            std::fread(payload, 1, record.nLength, data_file_) != record.nLength) {
            return kPayloadUnread;
        }
        read_position_ += kRecordBytes;
        return static_cast<int>(record.nLength);
    }
}

int CQmxFile::GetProgress() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (data_file_ == nullptr || record_count_ <= 0) {
        return 0;
    }
    const long records_read = (read_position_ - kIndexHeadBytes) / kRecordBytes;
    // For example, 50 of 200 records read gives 25.
    return static_cast<int>(records_read * 100 / record_count_);
}

int CQmxFile::IsSeekTargetReached() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Reports only once per seek, because the target is cleared when reached.
    if (seek_target_ != 0 && read_position_ >= seek_target_) {
        seek_target_ = 0;
        return 1;
    }
    return 0;
}

int CQmxFile::RecordCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return record_count_;
}

int CQmxFile::CurrentChannel() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return current_channel_;
}

// Channels here are 0-based, unlike SelectChannel's 1-based n.
bool CQmxFile::ChannelPresent(int channel) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return channel >= 0 && channel < kChannels && channel_present_[channel] != 0;
}

int CQmxFile::ChannelFrames(int channel) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return channel >= 0 && channel < kChannels ? channel_frames_[channel] : 0;
}

bool CQmxFile::AudioPresent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return audio_present_ != 0;
}
