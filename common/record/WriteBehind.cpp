/*
 * Writes byte buffers for a small fixed set of files in the order they are handed over, either in
 * the caller's thread or on a writer thread, and runs fdatasync on a second thread. Submit queues
 * an Entry in waiting_ (at most depth_ of them); Run pops each one, sets writing_, and calls
 * WriteLocked, which drops the mutex around WriteAll; the emptied buffer goes to spare_, and
 * Submit hands it back for refilling. Sync queues a kSyncMark entry so that RunSyncs starts only
 * after the writes queued before it. Once error_ is set, every later entry's bytes go to dropped_
 * instead of the file, until Attach clears it.
 */
#include "common/record/WriteBehind.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace {

// write() until every byte is written; false (errno set) when the file system takes no more.
bool WriteAll(int fd, const std::uint8_t* at, std::size_t length, std::uint64_t* written) {
    // Short writes are resumed from where they stopped, and *written counts partial progress so a
    // failure still reports how much landed: 4096 bytes written as 1000, then -1 with ENOSPC,
    // leaves *written at 1000.
    while (length > 0) {
        const ssize_t n = ::write(fd, at, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A zero return for a nonzero length is treated as a full disk so the loop cannot spin
        // forever.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        at += n;
        length -= static_cast<std::size_t>(n);
        *written += static_cast<std::uint64_t>(n);
    }
    return true;
}

}  // namespace

CWriteBehind::CWriteBehind(std::size_t depth) : depth_(depth) {}

// Run returns only once waiting_ is empty, so queued buffers are still written before the join;
// the sync thread is joined after it because the writer's last sync mark may still request a sync.
CWriteBehind::~CWriteBehind() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    queued_.notify_all();
    if (thread_.joinable()) thread_.join();
    sync_wanted_.notify_all();
    if (sync_thread_.joinable()) sync_thread_.join();
}

// error_ is shared by all files, so attaching any one file clears the failure for the whole set.
void CWriteBehind::Attach(int file, int fd, std::uint64_t written_bytes) {
    std::lock_guard lock(mutex_);
    fd_.at(static_cast<std::size_t>(file)) = fd;
    written_.at(static_cast<std::size_t>(file)) = written_bytes;
    dropped_.at(static_cast<std::size_t>(file)).clear();
    error_ = 0;
    failed_.store(false, std::memory_order_release);
}

void CWriteBehind::Detach(int file) {
    std::lock_guard lock(mutex_);
    fd_.at(static_cast<std::size_t>(file)) = -1;
    dropped_.at(static_cast<std::size_t>(file)).clear();
}

std::vector<std::uint8_t> CWriteBehind::TakeDropped(int file) {
    std::lock_guard lock(mutex_);
    return std::exchange(dropped_.at(static_cast<std::size_t>(file)), {});
}

// Started lazily on the first Submit with a nonzero depth; if thread creation throws, this returns
// false and Submit writes inline.
bool CWriteBehind::StartThreadLocked() {
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // Without a thread of its own the caller writes, as with depth 0.
        }
    }
    return thread_.joinable();
}

// If the sync thread cannot start, sync_requested_ stays false, so Drain does not wait for a sync
// that will never run.
void CWriteBehind::RequestSyncLocked() {
    if (!sync_thread_.joinable()) {
        try {
            sync_thread_ = std::thread([this] { RunSyncs(); });
        } catch (const std::system_error&) {
            return;  // nothing syncs before the files close
        }
    }
    sync_requested_ = true;
    sync_wanted_.notify_one();
}

std::vector<std::uint8_t> CWriteBehind::Submit(int file, std::vector<std::uint8_t> bytes) {
    std::unique_lock lock(mutex_);
    Entry entry{file, std::move(bytes)};
    // WriteLocked releases the mutex during the write; the same vector is cleared and returned so
    // the caller keeps its capacity.
    if (depth_ == 0 || !StartThreadLocked()) {
        WriteLocked(lock, entry);
        entry.bytes.clear();
        return std::move(entry.bytes);
    }
    // With depth 2 and two entries waiting, this blocks until Run pops one; the entry being
    // written is not counted, so up to depth+1 buffers are in flight.
    done_.wait(lock, [this] { return waiting_.size() < depth_; });
    waiting_.push_back(std::move(entry));
    std::vector<std::uint8_t> next;
    // When spare_ is empty, the returned vector has no capacity.
    if (!spare_.empty()) {
        next = std::move(spare_.back());
        spare_.pop_back();
    }
    lock.unlock();
    queued_.notify_one();
    return next;
}

void CWriteBehind::Sync() {
    std::unique_lock lock(mutex_);
    if (error_ != 0) return;
    // Without a writer thread, everything handed over has already been written, so the sync can
    // start at once.
    if (depth_ == 0 || !thread_.joinable()) {
        RequestSyncLocked();
        return;
    }
    // Behind, the sync starts once the writer has written what was handed over before it.
    if (sync_waiting_) return;
    sync_waiting_ = true;
    waiting_.push_back(Entry{kSyncMark, {}});
    lock.unlock();
    queued_.notify_one();
}

bool CWriteBehind::Drain() {
    std::unique_lock lock(mutex_);
    // Waiting on sync_requested_ and syncing_ as well lets Drain report a failed fdatasync.
    done_.wait(lock,
               [this] { return waiting_.empty() && !writing_ && !sync_requested_ && !syncing_; });
    if (error_ == 0) return true;
    errno = error_;
    return false;
}

std::uint64_t CWriteBehind::Written(int file) const {
    std::lock_guard lock(mutex_);
    return written_.at(static_cast<std::size_t>(file));
}

void CWriteBehind::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        Entry entry = std::move(waiting_.front());
        waiting_.pop_front();
        writing_ = true;
        // A Submit blocked on a full queue can add its entry while this one is being written.
        done_.notify_all();  // room for another buffer while this one is written
        if (entry.file == kSyncMark) {
            // Clearing the flag here lets the next Sync queue a fresh mark.
            sync_waiting_ = false;
            RequestSyncLocked();
        } else {
            WriteLocked(lock, entry);
            Recycle(std::move(entry.bytes));
        }
        writing_ = false;
        done_.notify_all();
    }
}

void CWriteBehind::WriteLocked(std::unique_lock<std::mutex>& lock, Entry& entry) {
    const auto file = static_cast<std::size_t>(entry.file);
    std::uint64_t written = 0;
    // After a failure nothing is written and written stays 0, so the whole entry is moved to
    // dropped_; with a partial write, only the unwritten tail is moved.
    if (error_ == 0 && !entry.bytes.empty()) {
        const int fd = fd_.at(file);
        lock.unlock();
        const bool whole = WriteAll(fd, entry.bytes.data(), entry.bytes.size(), &written);
        const int error = errno;
        lock.lock();
        written_.at(file) += written;
        if (!whole) FailLocked(error);
    }
    if (error_ != 0) {
        auto& dropped = dropped_.at(file);
        dropped.insert(dropped.end(), entry.bytes.begin() + static_cast<std::ptrdiff_t>(written),
                       entry.bytes.end());
    }
}

// The writer goes on writing while a sync waits for the disk, so the pair's writing is held up
// only by what the disk cannot take.
void CWriteBehind::RunSyncs() {
    std::unique_lock lock(mutex_);
    for (;;) {
        sync_wanted_.wait(lock, [this] { return stop_ || sync_requested_; });
        if (!sync_requested_) return;
        sync_requested_ = false;
        syncing_ = true;
        if (error_ == 0) {
            // The fds are copied so fdatasync can run with the mutex released while the writer
            // goes on.
            const std::array<int, kFiles> fds = fd_;
            lock.unlock();
            int error = 0;
            for (const int fd : fds) {
                // A file that cannot be synced (not on a disk) has nothing to lose.
                if (fd >= 0 && ::fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS) {
                    error = errno;
                    break;
                }
            }
            lock.lock();
            if (error != 0) FailLocked(error);
        }
        syncing_ = false;
        done_.notify_all();
    }
}

void CWriteBehind::FailLocked(int error) {
    // A zero errno is mapped to EIO so that error_ != 0 always means a failure.
    error_ = error != 0 ? error : EIO;
    failed_.store(true, std::memory_order_release);
}

void CWriteBehind::Recycle(std::vector<std::uint8_t> bytes) {
    bytes.clear();
    // At most depth_ spare buffers are kept; any extra is freed.
    if (spare_.size() < depth_) spare_.push_back(std::move(bytes));
}
