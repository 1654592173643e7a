#include "common/record/ReservedFile.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// The size a file of this process may grow to.
std::uint64_t FileSizeLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return UINT64_MAX;
    }
    return limit.rlim_cur;
}

}  // namespace

CReservedFile::CReservedFile(CWriteBehind& writer, int file, std::size_t buffer_bytes,
                             std::uint64_t reserve_chunk_bytes)
    : writer_(writer),
      file_(file),
      buffer_capacity_(buffer_bytes),
      reserve_chunk_(reserve_chunk_bytes) {}

CReservedFile::~CReservedFile() { Close(); }

bool CReservedFile::Create(const std::string& path) {
    Close();
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0) return false;
    writer_.Attach(file_, fd_, 0);
    buffer_.clear();
    buffer_.reserve(buffer_capacity_);
    size_ = written_ = reserved_ = 0;
    reserving_ = true;
    return true;
}

// The space is kept beyond the file's end (the size stays what was written); Close gives back
// what is left. Since the file does not grow, the file system does not hold the reservation to
// the limit on file sizes: it is held here, as a write would be.
bool CReservedFile::Reserve(std::uint64_t end) {
    if (!reserving_ || end <= reserved_) return true;
    const std::uint64_t limit = FileSizeLimit();
    if (end > limit) {
        errno = EFBIG;
        return false;
    }
    const std::uint64_t chunk_end = std::min(std::max(end, reserved_ + reserve_chunk_), limit);
    const auto allocate = [this](std::uint64_t to) {
        return ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(reserved_),
                           static_cast<off_t>(to - reserved_)) == 0;
    };
    if (allocate(chunk_end)) {
        reserved_ = chunk_end;
        return true;
    }
    if (errno == EOPNOTSUPP || errno == ENOSYS) {
        reserving_ = false;
        return Flush();
    }
    if (errno != ENOSPC && errno != EFBIG) return false;
    // Near the end of the disk: room for these bytes alone may still be there.
    if (chunk_end > end && allocate(end)) {
        reserved_ = end;
        return true;
    }
    return false;
}

bool CReservedFile::Append(const void* bytes, std::size_t length) {
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    // A write behind failed: the file ends where it failed.
    if (writer_.Failed()) return Flush();
    if (!Reserve(size_ + length)) return false;
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    if (reserving_) {
        if (buffer_.size() + length > buffer_capacity_ && !HandOver()) return false;
        // A payload larger than a buffer goes as a buffer of its own.
        buffer_.insert(buffer_.end(), at, at + length);
        size_ += length;
        return length <= buffer_capacity_ || HandOver();
    }
    if (!Flush()) return false;
    const std::uint64_t before = written_;
    buffer_.assign(at, at + length);
    size_ += length;
    if (Flush()) return true;
    const int error = errno;
    // None of these bytes stays.
    if (::ftruncate(fd_, static_cast<off_t>(before)) == 0 &&
        ::lseek(fd_, static_cast<off_t>(before), SEEK_SET) >= 0) {
        written_ = before;
        writer_.Attach(file_, fd_, before);
    }
    buffer_.clear();
    size_ = written_;
    errno = error;
    return false;
}

void CReservedFile::HandOverBuffered() {
    if (earlier_ != nullptr) earlier_->HandOverBuffered();
    if (fd_ < 0 || buffer_.empty()) return;
    buffer_ = writer_.Submit(file_, std::move(buffer_));
    buffer_.reserve(buffer_capacity_);
}

bool CReservedFile::HandOver() {
    HandOverBuffered();
    return !writer_.Failed() || Flush();
}

bool CReservedFile::Settle() {
    const bool drained = writer_.Drain();
    const int error = errno;
    written_ = writer_.Written(file_);
    const std::vector<std::uint8_t> dropped = writer_.TakeDropped(file_);
    buffer_.insert(buffer_.begin(), dropped.begin(), dropped.end());
    errno = error;
    return drained;
}

bool CReservedFile::Flush() {
    HandOverBuffered();
    return Settle();
}

bool CReservedFile::CutTo(std::uint64_t size_bytes) {
    if (fd_ < 0) return true;
    if (earlier_ != nullptr) earlier_->HandOverBuffered();
    static_cast<void>(Settle());
    // Only the bytes before the cut are written out.
    buffer_.resize(static_cast<std::size_t>(
        std::min<std::uint64_t>(size_bytes - std::min(size_bytes, written_), buffer_.size())));
    static_cast<void>(Flush());
    const int error = errno;
    const std::uint64_t end = std::min(size_bytes, written_);
    if (::ftruncate(fd_, static_cast<off_t>(end)) == 0) {
        written_ = end;
        reserved_ = end;
        static_cast<void>(::lseek(fd_, static_cast<off_t>(end), SEEK_SET));
        writer_.Attach(file_, fd_, end);
    }
    // What did not reach the file is given up.
    buffer_.clear();
    size_ = written_;
    errno = error;
    return size_ == size_bytes;
}

bool CReservedFile::ReadAt(std::uint64_t offset, void* bytes, std::size_t length) {
    if (fd_ < 0) return false;
    static_cast<void>(Settle());
    if (offset + length > written_ + buffer_.size()) return false;
    auto* out = static_cast<std::uint8_t*>(bytes);
    if (offset < written_) {
        const auto from_file =
            static_cast<std::size_t>(std::min<std::uint64_t>(length, written_ - offset));
        if (::pread(fd_, out, from_file, static_cast<off_t>(offset)) !=
            static_cast<ssize_t>(from_file)) {
            return false;
        }
        out += from_file;
        offset += from_file;
        length -= from_file;
    }
    std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(offset - written_), length, out);
    return true;
}

bool CReservedFile::Close() {
    if (fd_ < 0) return true;
    const bool flushed = Flush();
    const int error = errno;
    // The space reserved beyond the end goes back: cutting a file to its own size frees it.
    if (reserved_ > written_) static_cast<void>(::ftruncate(fd_, static_cast<off_t>(written_)));
    writer_.Detach(file_);
    ::close(fd_);
    fd_ = -1;
    errno = error;
    return flushed;
}
