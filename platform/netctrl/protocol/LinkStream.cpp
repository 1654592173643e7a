/*
 * Wraps a connected socket in TLS 1.3 using OpenSSL on a non-blocking descriptor. Connect and
 * Accept create the link first, then drive the handshake by polling until one deadline. They then
 * export 32 bytes of keying material that both sides use as the log-in's binding. Later reads and
 * writes go through TlsCall, which holds tls_mutex_ for a single OpenSSL call only and reports
 * which poll event is needed. The caller then waits with the lock released. SendMessage and
 * RecvMessage frame whole messages over SendAll and RecvSome.
 */
#include "platform/netctrl/protocol/LinkStream.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/netctrl/protocol/MessageEncoder.h"
#include "platform/netctrl/protocol/TlsIdentity.h"

namespace netproto {
namespace {

using Clock = std::chrono::steady_clock;

// The exporter label both sides use for the log-in binding.
constexpr char kBindingLabel[] = "EXPORTER-recorder-login";

// Remaining time until the deadline in milliseconds, never negative, so a passed deadline polls
// with a zero timeout.
int MsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Waits for events on fd until the deadline; kClosed when cancel_fd or stop asked to end.
IoStatus WaitFor(int fd, short events, Clock::time_point deadline, int cancel_fd = -1,
                 const std::atomic<bool>* stop = nullptr) {
    // Loops because a zero return can mean only that a 20 ms stop slice ran out, and EINTR must
    // retry. Both keep counting against the same deadline.
    for (;;) {
        pollfd p[2] = {{fd, events, 0}, {cancel_fd, POLLIN, 0}};
        // A stop flag is looked at every 20 ms.
        const int wait_ms = stop != nullptr ? std::min(MsLeft(deadline), 20) : MsLeft(deadline);
        // With no cancel descriptor only the first entry is polled. p[1].revents then stays at its
        // initial 0.
        const int n = ::poll(p, cancel_fd >= 0 ? 2 : 1, wait_ms);
        if (stop != nullptr && *stop) return IoStatus::kClosed;
        // When the cancel descriptor fired, kClosed wins even if fd is ready too.
        if (n > 0) return p[1].revents != 0 && cancel_fd >= 0 ? IoStatus::kClosed : IoStatus::kOk;
        if (n == 0) {
            if (MsLeft(deadline) == 0) return IoStatus::kTimeout;
            continue;
        }
        // EINTR retries; any other poll failure is kError.
        if (errno != EINTR) return IoStatus::kError;
    }
}

// Size of the read buffer OpenSSL fills on each socket read when read-ahead is on.
constexpr std::size_t kReadAheadBytes = 64 * 1024;

SSL_CTX* ClientContext() {
    // Built once and shared by every client link for the life of the process. If creation fails it
    // stays null, and each Connect then fails with "cannot set up TLS".
    static SSL_CTX* const kContext = [] {
        SSL_CTX* c = SSL_CTX_new(TLS_client_method());
        if (c == nullptr) return c;
        SSL_CTX_set_min_proto_version(c, TLS1_3_VERSION);
        // No authority vouches for a recorder; the log-in proofs do (docs/protocol.md).
        SSL_CTX_set_verify(c, SSL_VERIFY_NONE, nullptr);
        // Lets SSL_write_ex report part of a buffer as sent, and accept a retry from a different
        // address. SendAll relies on this as it advances its pointer.
        SSL_CTX_set_mode(c, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        // No session is kept for resumption, so each connection runs a full handshake.
        SSL_CTX_set_session_cache_mode(c, SSL_SESS_CACHE_OFF);
        // A burst of frames comes as many records: read what has arrived in one call, not
        // each record's header and body apart.
        SSL_CTX_set_read_ahead(c, 1);
        SSL_CTX_set_default_read_buffer_len(c, kReadAheadBytes);
        // Messages carry their lengths: a cut stream shows as a cut message, not as a TLS fault.
        SSL_CTX_set_options(c, SSL_OP_IGNORE_UNEXPECTED_EOF);
        return c;
    }();
    return kContext;
}

// Takes the oldest queued OpenSSL error and clears the rest. With an empty queue it returns just
// the caller's text.
std::string TlsErrorText(const char* what) {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return what;
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return std::string(what) + " (" + text + ")";
}

// TLS writes with write(2), which raises SIGPIPE on a connection the peer has closed; the
// process would die of it. A handler someone else installed is left alone.
void KeepSigpipeFromKilling() {
    // The static initializer runs the check once per process. SIGPIPE is ignored only while it
    // still has the default action.
    static const bool kDone = [] {
        struct sigaction current {};
        if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            ::signal(SIGPIPE, SIG_IGN);
        }
        return true;
    }();
    (void)kDone;
}

// Keeps the other status flags. If F_GETFL fails, the socket is left as it was.
void MakeNonBlocking(int fd) {
    KeepSigpipeFromKilling();
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Drives the handshake of ssl on fd to its end; error says why it failed.
bool Handshake(SSL* ssl, int fd, int timeout_ms, int cancel_fd, const std::atomic<bool>* stop,
               std::string& error) {
    // One deadline covers the whole handshake, not each wait.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // Clears the error queue so that SSL_get_error and TlsErrorText see only what this call
        // left.
        ERR_clear_error();
        const int done = SSL_do_handshake(ssl);
        if (done == 1) return true;
        const int why = SSL_get_error(ssl, done);
        short events = 0;
        if (why == SSL_ERROR_WANT_READ) {
            events = POLLIN;
        } else if (why == SSL_ERROR_WANT_WRITE) {
            events = POLLOUT;
        } else {
            // A system-call error or a clean close during the handshake is reported as the peer
            // having closed the connection.
            error = TlsErrorText(why == SSL_ERROR_SYSCALL || why == SSL_ERROR_ZERO_RETURN
                                     ? "TLS handshake: connection closed by the peer"
                                     : "TLS handshake failed");
            return false;
        }
        const IoStatus waited = WaitFor(fd, events, deadline, cancel_fd, stop);
        if (waited != IoStatus::kOk) {
            error = std::string("TLS handshake: ") +
                    (waited == IoStatus::kClosed ? "cancelled" : IoStatusText(waited));
            return false;
        }
    }
}

}  // namespace

// Only stores the descriptors. Connect and Accept do the TLS setup.
LinkStream::LinkStream(int fd, SSL* ssl) : fd_(fd), ssl_(ssl) {}

// Frees the TLS state before closing the socket it uses.
LinkStream::~LinkStream() {
    SSL_free(ssl_);
    ::close(fd_);
}

// On any failure after the link exists, returning nullptr destroys it, which frees the SSL and
// closes fd. Before that, fd is closed by hand.
std::unique_ptr<LinkStream> LinkStream::Connect(int fd, int timeout_ms, std::string& error,
                                                int cancel_fd) {
    SSL_CTX* context = ClientContext();
    SSL* ssl = context ? SSL_new(context) : nullptr;
    if (ssl == nullptr) {
        ::close(fd);
        error = TlsErrorText("cannot set up TLS");
        return nullptr;
    }
    MakeNonBlocking(fd);
    SSL_set_fd(ssl, fd);
    SSL_set_connect_state(ssl);
    // The link owns fd and ssl from here on, so each later failure path cleans up by returning.
    std::unique_ptr<LinkStream> link(new LinkStream(fd, ssl));
    if (!Handshake(ssl, fd, timeout_ms, cancel_fd, nullptr, error)) return nullptr;
    // Exports binding_.size() bytes under the shared label with no context value. Both ends use
    // the same label and no context, so they get the same value.
    if (SSL_export_keying_material(ssl, link->binding_.data(), link->binding_.size(), kBindingLabel,
                                   sizeof kBindingLabel - 1, nullptr, 0, 0) != 1) {
        error = TlsErrorText("TLS exporter value unavailable");
        return nullptr;
    }
    return link;
}

std::unique_ptr<LinkStream> LinkStream::Accept(int fd, const TlsIdentity& identity, int timeout_ms,
                                               const std::atomic<bool>* stop, std::string& error) {
    // Uses the recorder's own context from its identity, unlike the shared client context.
    SSL* ssl = SSL_new(identity.Context());
    if (ssl == nullptr) {
        ::close(fd);
        error = TlsErrorText("cannot set up TLS");
        return nullptr;
    }
    MakeNonBlocking(fd);
    SSL_set_fd(ssl, fd);
    SSL_set_accept_state(ssl);
    std::unique_ptr<LinkStream> link(new LinkStream(fd, ssl));
    // Passes no cancel descriptor; only the stop flag, polled every 20 ms, can cut the handshake
    // short.
    if (!Handshake(ssl, fd, timeout_ms, -1, stop, error)) return nullptr;
    if (SSL_export_keying_material(ssl, link->binding_.data(), link->binding_.size(), kBindingLabel,
                                   sizeof kBindingLabel - 1, nullptr, 0, 0) != 1) {
        error = TlsErrorText("TLS exporter value unavailable");
        return nullptr;
    }
    return link;
}

std::string LinkStream::LastTlsError() const {
    std::lock_guard lock(error_mutex_);
    return tls_error_;
}

// The lock covers the OpenSSL call and the reading of its error only. Callers wait for want_events
// after it is released, so a reader blocked in poll does not hold up senders.
IoStatus LinkStream::TlsCall(bool write, void* data, std::size_t size_bytes, std::size_t& moved,
                             short& want_events) {
    moved = 0;
    want_events = 0;
    int why = SSL_ERROR_NONE;
    {
        std::lock_guard lock(tls_mutex_);
        ERR_clear_error();
        const int ok = write ? SSL_write_ex(ssl_, data, size_bytes, &moved)
                             : SSL_read_ex(ssl_, data, size_bytes, &moved);
        if (ok == 1) return IoStatus::kOk;
        why = SSL_get_error(ssl_, ok);
        // Only a protocol-level failure keeps its text for LastTlsError. Other outcomes drop
        // whatever OpenSSL queued.
        if (why == SSL_ERROR_SSL) {
            std::lock_guard error_lock(error_mutex_);
            tls_error_ = TlsErrorText("TLS error");
        } else {
            ERR_clear_error();
        }
    }
    switch (why) {
        // A read may need the socket writable and a write may need it readable, so the event comes
        // from OpenSSL, not from the direction.
        case SSL_ERROR_WANT_READ:
            want_events = POLLIN;
            return IoStatus::kOk;
        case SSL_ERROR_WANT_WRITE:
            want_events = POLLOUT;
            return IoStatus::kOk;
        case SSL_ERROR_ZERO_RETURN:
            return IoStatus::kClosed;
        case SSL_ERROR_SYSCALL:
            // A system-call error with errno 0 (end of stream), EPIPE or ECONNRESET counts as the
            // peer closing, not as a failure.
            return (errno == 0 || errno == EPIPE || errno == ECONNRESET) ? IoStatus::kClosed
                                                                         : IoStatus::kError;
        default:
            return IoStatus::kError;
    }
}

// send_mutex_ is held for the whole call, so bytes of two concurrent SendAll calls never
// interleave. One deadline covers all the waits.
IoStatus LinkStream::SendAll(const void* data, std::size_t size_bytes, int timeout_ms) {
    std::lock_guard whole(send_mutex_);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    auto* p = static_cast<uint8_t*>(const_cast<void*>(data));
    while (size_bytes > 0) {
        std::size_t sent = 0;
        short want = 0;
        // A partial write returns kOk with sent below size_bytes and no want, so the loop simply
        // offers the rest at once.
        const IoStatus status = TlsCall(true, p, size_bytes, sent, want);
        if (status != IoStatus::kOk) return status;
        p += sent;
        size_bytes -= sent;
        if (want != 0) {
            const IoStatus waited = WaitFor(fd_, want, deadline);
            if (waited != IoStatus::kOk) return waited;
        }
    }
    return IoStatus::kOk;
}

// Never waits: a socket that takes nothing yet gives kOk with sent_bytes 0. A zero-length send
// skips the TLS call.
IoStatus LinkStream::SendSome(const void* data, std::size_t size_bytes, std::size_t& sent_bytes) {
    sent_bytes = 0;
    if (size_bytes == 0) return IoStatus::kOk;
    std::lock_guard whole(send_mutex_);
    short want = 0;
    return TlsCall(true, const_cast<void*>(data), size_bytes, sent_bytes, want);
}

// Retries until some bytes arrive, the peer closes, an error occurs or the deadline passes. kOk
// therefore always comes with bytes.
IoStatus LinkStream::RecvSome(void* data, std::size_t capacity_bytes, int timeout_ms,
                              std::size_t& received_bytes) {
    received_bytes = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        short want = 0;
        const IoStatus status = TlsCall(false, data, capacity_bytes, received_bytes, want);
        if (status != IoStatus::kOk || want == 0) return status;
        const IoStatus waited = WaitFor(fd_, want, deadline);
        if (waited != IoStatus::kOk) return waited;
    }
}

// Counts bytes OpenSSL has already decrypted. A poll on the socket would not show them.
bool LinkStream::HasBuffered() {
    std::lock_guard lock(tls_mutex_);
    return SSL_pending(ssl_) > 0;
}

// Uses shutdown(2), not close, so fd stays valid until the destructor while blocked polls wake on
// the hang-up.
void LinkStream::Shutdown() { ::shutdown(fd_, SHUT_RDWR); }

// The message is encoded in full before sending, so an encoding error sends nothing.
bool SendMessage(LinkStream& link, const Message& message, int timeout_ms, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!EncodeMessage(message, bytes, error)) return false;
    const IoStatus status = link.SendAll(bytes.data(), bytes.size(), timeout_ms);
    if (status != IoStatus::kOk) {
        error = std::string("send: ") + IoStatusText(status);
        return false;
    }
    return true;
}

// Asks the decoder first, so a message already buffered from an earlier read returns without
// touching the socket. The deadline covers the whole message, and each read gets only the time
// left.
bool RecvMessage(LinkStream& link, MessageDecoder& decoder, int timeout_ms, Message& out,
                 std::string& error) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::vector<uint8_t> chunk(MessageDecoder::kFeedChunkBytes);
    for (;;) {
        switch (decoder.Next(out)) {
            case DecodeStatus::kMessage:
                return true;
            case DecodeStatus::kError:
                error = decoder.Error();
                return false;
            case DecodeStatus::kNeedMore:
                break;
        }
        std::size_t got = 0;
        const IoStatus status = link.RecvSome(chunk.data(), chunk.size(), MsLeft(deadline), got);
        if (status != IoStatus::kOk) {
            error = std::string("receive: ") + IoStatusText(status);
            // Adds OpenSSL's reason when one was recorded for a TLS error.
            if (status == IoStatus::kError && !link.LastTlsError().empty()) {
                error += ": " + link.LastTlsError();
            }
            return false;
        }
        if (!decoder.Feed(chunk.data(), got)) {
            error = decoder.Error();
            return false;
        }
    }
}

}  // namespace netproto
