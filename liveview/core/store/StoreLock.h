#pragma once

#include <string>

// One live view per device store: an advisory lock (flock) on a file beside the store, held
// from start-up until the process ends. Two live views on one store would each save their own
// list over the other's at exit; the second one therefore does not start. The kernel drops the
// lock with the process however it ends, kill -9 included, so a crash never locks the store
// out; the lock file itself stays and is never read.
class CStoreLock {
public:
    enum class Result {
        kHeld,           // this process holds the store
        kHeldElsewhere,  // another process does
        kUnavailable,    // no lock file (a read-only folder): nothing can be saved there anyway
    };

    // The lock file is the store's path with ".lock" appended.
    explicit CStoreLock(const std::string& store_path);
    ~CStoreLock();
    CStoreLock(const CStoreLock&) = delete;
    CStoreLock& operator=(const CStoreLock&) = delete;

    // Takes the lock without waiting; again after kHeld it is kHeld at once.
    Result Acquire();
    const std::string& Path() const { return path_; }
    // Why the last Acquire was not kHeld (errno), 0 after kHeld.
    int ErrorNumber() const { return error_number_; }

private:
    std::string path_;
    int fd_ = -1;
    int error_number_ = 0;
};
