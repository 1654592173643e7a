/*
 * Takes the one-instance store lock: Acquire opens or creates the lock file, tries a non-blocking
 * exclusive flock and keeps the descriptor while the lock is held, and the destructor's close
 * releases it.
 */
#include "liveview/core/store/StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

CStoreLock::CStoreLock(const std::string& store_path) : path_(store_path + ".lock") {}

CStoreLock::~CStoreLock() {
    if (fd_ >= 0) ::close(fd_);
}

CStoreLock::Result CStoreLock::Acquire() {
    if (fd_ >= 0) return Result::kHeld;
    // O_CLOEXEC keeps the descriptor, and with it the lock, out of programs this process starts.
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error_number_ = errno;
        return Result::kUnavailable;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        error_number_ = errno;
        ::close(fd);
        // Once a descriptor fails to lock it is closed, so fd_ stays -1 and a later Acquire tries
        // again.
        return error_number_ == EWOULDBLOCK ? Result::kHeldElsewhere : Result::kUnavailable;
    }
    fd_ = fd;
    error_number_ = 0;
    return Result::kHeld;
}
