#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// Buffers written to the files of a set (a recording pair) in the order they are handed over,
// whichever file each is for: bytes handed over for one file never reach the disk before bytes
// handed over earlier for another. With a depth, a thread of its own writes them, so whoever
// fills them does not wait for the disk; at most depth buffers wait, after that Submit waits
// for room, so a slow disk holds the filler back instead of taking memory without end. With
// depth 0 Submit writes in the caller's thread.
//
// Sync has every file's bytes handed over so far made durable (fdatasync, file 0 first) once
// they are written. It runs on a thread of its own at any depth, beside the writing, so neither
// the caller nor the writer waits for the disk to empty its cache; a sync asked for while
// another one waits to start is the same one.
//
// A failed write (or sync) keeps what reached the files and drops every buffer after it, of any
// file, so no file holds bytes handed over after a gap; the failure stays until the next Attach.
// The bytes dropped are kept for their file's owner (TakeDropped).
class CWriteBehind {
public:
    static constexpr int kFiles = 2;

    explicit CWriteBehind(std::size_t depth);
    ~CWriteBehind();
    CWriteBehind(const CWriteBehind&) = delete;
    CWriteBehind& operator=(const CWriteBehind&) = delete;

    // Writes for file (0 to kFiles-1) go to fd from now on (-1: none), which already holds
    // written_bytes; forgets a failure and file's dropped bytes. Only when nothing waits (after
    // Drain).
    void Attach(int file, int fd, std::uint64_t written_bytes);
    // No more writes or syncs for file (its fd is about to close); a failure stays.
    void Detach(int file);
    // The bytes handed over for file that a failure kept from it, in order; forgets them.
    std::vector<std::uint8_t> TakeDropped(int file);
    // Hands bytes for file over to be written after those handed over before; gives back an
    // empty buffer to fill next (one written out, its capacity kept, when there is one).
    std::vector<std::uint8_t> Submit(int file, std::vector<std::uint8_t> bytes);
    // Asks for what was handed over so far to be made durable, after it is written.
    void Sync();
    // Waits until every buffer and sync handed over is done or dropped. false with errno set
    // when a write failed since Attach.
    bool Drain();
    // Bytes in file: those before its Attach and those written since.
    std::uint64_t Written(int file) const;
    // True once a write failed since Attach; does not wait.
    bool Failed() const { return failed_.load(std::memory_order_acquire); }

private:
    static constexpr int kSyncMark = -1;  // an entry that syncs instead of writing

    struct Entry {
        int file;
        std::vector<std::uint8_t> bytes;
    };

    bool StartThreadLocked();
    void RequestSyncLocked();
    void Run();
    void RunSyncs();
    // Writes the entry's bytes unless a write failed; the lock is held on entry and exit,
    // released while writing.
    void WriteLocked(std::unique_lock<std::mutex>& lock, Entry& entry);
    void FailLocked(int error);
    void Recycle(std::vector<std::uint8_t> bytes);

    const std::size_t depth_;
    mutable std::mutex mutex_;
    std::condition_variable queued_;  // the writer waits for buffers
    std::condition_variable done_;    // fillers wait for room, Drain for the end
    std::condition_variable sync_wanted_;
    std::deque<Entry> waiting_;
    std::vector<std::vector<std::uint8_t>> spare_;
    bool writing_ = false;
    bool sync_waiting_ = false;    // a sync mark waits in the queue
    bool sync_requested_ = false;  // the syncing thread is to start a sync
    bool syncing_ = false;
    bool stop_ = false;
    std::array<int, kFiles> fd_{-1, -1};
    std::array<std::uint64_t, kFiles> written_{};
    std::array<std::vector<std::uint8_t>, kFiles> dropped_;
    int error_ = 0;
    std::atomic<bool> failed_{false};
    std::thread thread_;
    std::thread sync_thread_;
};
