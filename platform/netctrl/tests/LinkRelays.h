/*
 * Two loopback relays sit between a test client and a recorder port. Each runs one background
 * thread that accepts a client, connects to the target, and serves that pair until one side ends,
 * then accepts the next. ByteRelay copies raw bytes both ways and records every byte for
 * Captured(). It can pace the recorder-to-client direction with a token bucket behind a bounded
 * queue, whose fill Waiting() reports. TlsRelay ends TLS on the client side with its own generated
 * identity, opens a separate TLS link to the recorder, and forwards decoded messages in two
 * threads; it stores both channel bindings and the log-in messages for Recorded(), and after
 * passing on a LoginReply it sends its inject list to the recorder, counting successful sends in
 * Injected(). Destructors set the stop flag and join, so every loop must return to check it within
 * a short wait.
 */
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/ListenSocket.h"
#include "platform/netctrl/protocol/LinkStream.h"
#include "platform/netctrl/protocol/MessageDecoder.h"
#include "platform/netctrl/protocol/SocketIo.h"
#include "platform/netctrl/protocol/TlsIdentity.h"

// Men in the middle on 127.0.0.1 for the tests, between a client and the recorder at
// target_port. Each serves one client connection at a time.

// Passes the bytes on as they are and keeps a copy of both directions. With a rate, bytes
// towards the client leave at that rate and up to buffer_bytes wait in the relay, as on a slow
// link behind a deep router queue.
class ByteRelay {
public:
    struct Options {
        // With rate 0 the token count is reset to 1e12 on every pass, so sends towards the client
        // are limited only by the 16384-byte chunk and the client socket.
        int64_t down_bytes_per_s = 0;  // 0 = as fast as they come
        // Upper bound on bytes held in down. Once it is reached, reading from the recorder pauses
        // and further data stays in the recorder's socket.
        std::size_t buffer_bytes = 1 << 20;
    };

    ByteRelay(uint16_t target_port, Options options)
        : target_port_(target_port), options_(options) {
        // The listener is opened before the thread starts, so Port() is valid as soon as the
        // constructor returns.
        listener_.OpenLoopback(4);
        thread_ = std::thread([this] { Loop(); });
    }
    ~ByteRelay() {
        stop_ = true;
        thread_.join();
    }

    uint16_t Port() const { return listener_.Port(); }
    std::vector<uint8_t> Captured() const {
        std::lock_guard lock(mutex_);
        return captured_;
    }
    // Reads the atomic without the mutex: a snapshot that Pass refreshes once per loop pass.
    std::size_t Waiting() const { return waiting_bytes_; }

private:
    void Loop() {
        while (!stop_) {
            // A negative result is just an empty wait; the loop goes round to recheck stop_.
            const int client = listener_.Accept(20);
            if (client < 0) continue;
            std::string error;
            // If the recorder cannot be reached, the client is closed at once and the relay
            // accepts the next one.
            const int recorder = netproto::ConnectTcp("127.0.0.1", target_port_, 5000, error);
            if (recorder >= 0) {
                Pass(client, recorder);
                ::close(recorder);
            }
            ::close(client);
        }
    }

    void Keep(const uint8_t* data, std::size_t size) {
        std::lock_guard lock(mutex_);
        captured_.insert(captured_.end(), data, data + size);
    }

    void Pass(int client, int recorder) {
        // Bytes read from the recorder but not yet delivered to the client, oldest first.
        std::deque<uint8_t> down;
        uint8_t chunk[16384];
        auto last_refill = std::chrono::steady_clock::now();
        // Bytes that may be sent to the client now; fractional values carry over between passes.
        double tokens = 0;
        bool recorder_open = true;
        while (!stop_) {
            const bool room = down.size() < options_.buffer_bytes;
            // POLLOUT is asked only when something is queued, and recorder POLLIN only while it is
            // open and there is room, so poll does not wake for data that would not be taken.
            pollfd p[2] = {{client, static_cast<short>(POLLIN | (down.empty() ? 0 : POLLOUT)), 0},
                           {recorder, static_cast<short>(recorder_open && room ? POLLIN : 0), 0}};
            ::poll(p, 2, 5);
            // After a 5 ms poll time-out revents is zero and both reads are skipped, but the
            // pacing step below still runs.
            if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(client, chunk, sizeof chunk, MSG_DONTWAIT);
                // The client closing or failing ends the pair even with bytes still queued for it;
                // EAGAIN just means nothing was there.
                if (n == 0 || (n < 0 && errno != EAGAIN)) return;
                if (n > 0) {
                    Keep(chunk, static_cast<std::size_t>(n));
                    // The client-to-recorder direction is not paced: each chunk is copied into the
                    // capture and then sent whole, waiting up to 5000 for the recorder.
                    if (netproto::SendAll(recorder, chunk, static_cast<std::size_t>(n), 5000) !=
                        netproto::IoStatus::kOk) {
                        return;
                    }
                }
            }
            if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) {
                // want never exceeds the room left, so down never grows past buffer_bytes.
                const std::size_t want =
                    std::min(sizeof chunk, options_.buffer_bytes - down.size());
                const ssize_t n = ::recv(recorder, chunk, want, MSG_DONTWAIT);
                // Only marks the recorder as ended; what is already queued still drains to the
                // client before Pass returns.
                if (n == 0 || (n < 0 && errno != EAGAIN)) recorder_open = false;
                if (n > 0) {
                    Keep(chunk, static_cast<std::size_t>(n));
                    down.insert(down.end(), chunk, chunk + n);
                }
            }
            const auto now = std::chrono::steady_clock::now();
            const double rate = static_cast<double>(options_.down_bytes_per_s);
            // Example: at 250000 B/s, 20 ms since the last pass adds 5000 tokens, and the cap of
            // rate/20 = 12500 allows at most 50 ms worth of bytes after an idle stretch.
            tokens =
                rate == 0
                    ? 1e12
                    : std::min(
                          tokens + rate * std::chrono::duration<double>(now - last_refill).count(),
                          rate / 20);  // bursts of at most 50 ms
            last_refill = now;
            // take is the integer part of tokens, so at least one whole token is needed.
            if (!down.empty() && tokens >= 1) {
                const std::size_t take =
                    std::min({down.size(), sizeof chunk, static_cast<std::size_t>(tokens)});
                // A deque is not contiguous, so the bytes are copied into chunk before sending.
                std::copy(down.begin(), down.begin() + static_cast<std::ptrdiff_t>(take), chunk);
                const ssize_t n = ::send(client, chunk, take, MSG_DONTWAIT | MSG_NOSIGNAL);
                // On a partial send only the n bytes sent are erased and charged; the rest stays
                // at the front for the next pass.
                if (n < 0 && errno != EAGAIN) return;
                if (n > 0) {
                    down.erase(down.begin(), down.begin() + n);
                    tokens -= static_cast<double>(n);
                }
            }
            waiting_bytes_ = down.size();
            // The pair ends only once the recorder has closed and every queued byte has reached
            // the client.
            if (!recorder_open && down.empty()) return;
        }
    }

    const uint16_t target_port_;
    const Options options_;
    ListenSocket listener_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> waiting_bytes_{0};
    mutable std::mutex mutex_;
    // Both directions interleaved in arrival order, with no marker of which side sent what.
    std::vector<uint8_t> captured_;
    std::thread thread_;
};

// Ends TLS on both sides with a key of its own, passes every message on, and once the
// recorder has answered the log-in sends it inject as well, as an attacker in the middle would.
// It keeps what it saw of the last log-in in clear.
class TlsRelay {
public:
    struct Seen {
        netproto::ChannelBinding client_side{};    // exporter value of the client's connection
        netproto::ChannelBinding recorder_side{};  // and of the recorder's
        std::vector<netproto::Message> login;      // Hello, Challenge, Login, LoginReply
    };

    TlsRelay(uint16_t target_port, std::vector<netproto::Body> inject)
        : target_port_(target_port), inject_(std::move(inject)) {
        std::string error;
        // A fresh identity, not the recorder's, so the client's TLS connection and the relay's
        // connection to the recorder have different bindings.
        identity_ = netproto::TlsIdentity::Generate(&error);
        listener_.OpenLoopback(4);
        thread_ = std::thread([this] { Loop(); });
    }
    ~TlsRelay() {
        stop_ = true;
        thread_.join();
    }

    uint16_t Port() const { return listener_.Port(); }
    int Injected() const { return injected_; }
    Seen Recorded() const {
        std::lock_guard lock(seen_mutex_);
        return seen_;
    }

private:
    void Loop() {
        while (!stop_) {
            const int fd = listener_.Accept(20);
            if (fd < 0) continue;
            std::string error;
            // stop_ is passed in, so a pending handshake can be abandoned when the relay is
            // destroyed.
            auto client = netproto::LinkStream::Accept(fd, *identity_, 5000, &stop_, error);
            const int recorder_fd = netproto::ConnectTcp("127.0.0.1", target_port_, 5000, error);
            // On any failure the loop goes back to accepting, and the Seen of the previous
            // connection is kept.
            if (!client || recorder_fd < 0) continue;
            auto recorder = netproto::LinkStream::Connect(recorder_fd, 5000, error);
            if (!recorder) continue;
            {
                std::lock_guard lock(seen_mutex_);
                // Reset for each connection: new bindings and an empty log-in list.
                seen_ = {client->Binding(), recorder->Binding(), {}};
            }
            std::atomic<bool> done{false};
            // The up thread forwards client to recorder with no injection. This thread forwards
            // the recorder's answers and holds the recorder link, so injected messages go upstream
            // right after a LoginReply reaches the client.
            std::thread up([&] { Forward(*client, *recorder, done, nullptr); });
            Forward(*recorder, *client, done, recorder.get());
            // The other direction rechecks done after each 100 ms read wait, so up.join() returns
            // even if nothing more arrives on its side.
            done = true;
            client->Shutdown();
            recorder->Shutdown();
            up.join();
        }
    }

    // Passes messages from one side to the other until either ends; inject_into is the
    // recorder when this is the direction of its answers.
    void Forward(netproto::LinkStream& from, netproto::LinkStream& to, std::atomic<bool>& done,
                 netproto::LinkStream* inject_into) {
        netproto::MessageDecoder decoder;
        while (!stop_ && !done) {
            netproto::Message m;
            std::string error;
            if (!netproto::RecvMessage(from, decoder, 100, m, error)) {
                // A read time-out only rechecks stop_ and done. Any other error ends this
                // direction; this relies on the error text containing "timed out".
                if (error.find("timed out") != std::string::npos) continue;
                break;
            }
            // Both threads append to seen_.login, so the list is in the order the two directions
            // recorded the messages.
            const bool login_reply = std::holds_alternative<netproto::LoginReply>(m.body);
            if (std::holds_alternative<netproto::Hello>(m.body) ||
                std::holds_alternative<netproto::Challenge>(m.body) ||
                std::holds_alternative<netproto::Login>(m.body) || login_reply) {
                std::lock_guard lock(seen_mutex_);
                seen_.login.push_back(m);
            }
            if (!netproto::SendMessage(to, m, 5000, error)) break;
            // Ids start at 100 and advance for every body, even when its send fails; only
            // successful sends are counted.
            if (login_reply && inject_into != nullptr) {
                uint32_t id = 100;
                for (const netproto::Body& body : inject_) {
                    if (netproto::SendMessage(*inject_into, {id++, body}, 5000, error)) {
                        ++injected_;
                    }
                }
            }
        }
        // Set on every exit path so the partner direction stops too.
        done = true;
    }

    const uint16_t target_port_;
    const std::vector<netproto::Body> inject_;
    std::unique_ptr<netproto::TlsIdentity> identity_;
    ListenSocket listener_;
    std::atomic<bool> stop_{false};
    // Accumulates over all connections and is never reset.
    std::atomic<int> injected_{0};
    mutable std::mutex seen_mutex_;
    Seen seen_;
    std::thread thread_;
};
