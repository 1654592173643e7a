/*
 * Gives a LinkStream over a plain socket descriptor. Take switches the descriptor to non-blocking
 * mode and wraps it, and Open just calls Take, ignoring the timeout, error and cancel descriptor.
 * SendAll and RecvSome pass the descriptor to the netproto free functions of the same names.
 * SendSome makes one non-blocking send.
 */
#include "platform/netctrl/testing/PlainLinkStream.h"

#include <fcntl.h>
#include <sys/socket.h>

#include <cerrno>

namespace netproto {

std::unique_ptr<LinkStream> PlainLinkStream::Take(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    // If F_GETFL fails, the descriptor is wrapped unchanged.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    return std::unique_ptr<LinkStream>(new PlainLinkStream(fd));
}

std::unique_ptr<LinkStream> PlainLinkStream::Open(int fd, int /*timeout_ms*/,
                                                  std::string& /*error*/, int /*cancel_fd*/) {
    return Take(fd);
}

IoStatus PlainLinkStream::SendAll(const void* data, std::size_t size_bytes, int timeout_ms) {
    return netproto::SendAll(Fd(), data, size_bytes, timeout_ms);
}

IoStatus PlainLinkStream::RecvSome(void* data, std::size_t capacity_bytes, int timeout_ms,
                                   std::size_t& received_bytes) {
    return netproto::RecvSome(Fd(), data, capacity_bytes, timeout_ms, received_bytes);
}

IoStatus PlainLinkStream::SendSome(const void* data, std::size_t size_bytes,
                                   std::size_t& sent_bytes) {
    sent_bytes = 0;
    if (size_bytes == 0) return IoStatus::kOk;
    // MSG_NOSIGNAL turns a closed peer into EPIPE instead of SIGPIPE, and MSG_DONTWAIT keeps this
    // call from blocking even if Take could not set O_NONBLOCK.
    const ssize_t n = ::send(Fd(), data, size_bytes, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) {
        sent_bytes = static_cast<std::size_t>(n);
        return IoStatus::kOk;
    }
    // An interrupted or full send reports kOk with sent_bytes 0, so the caller must offer the data
    // again.
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) return IoStatus::kOk;
    return (errno == EPIPE || errno == ECONNRESET) ? IoStatus::kClosed : IoStatus::kError;
}

}  // namespace netproto
