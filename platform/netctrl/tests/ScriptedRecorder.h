#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/net/ListenSocket.h"
#include "platform/netctrl/protocol/LinkStream.h"
#include "platform/netctrl/protocol/LoginPake.h"
#include "platform/netctrl/protocol/MessageDecoder.h"
#include "platform/netctrl/protocol/Messages.h"
#include "platform/netctrl/protocol/TlsIdentity.h"
#include "platform/netctrl/testing/PlainLinkStream.h"

// A recorder played by a test script on 127.0.0.1, over TLS like a real one: every accepted
// connection runs the script, one after the other. Scripts can answer properly, stall, or send
// anything at all inside the TLS stream; on a raw wire the script plays the TLS handshake too.
class ScriptedPeer {
public:
    ScriptedPeer(netproto::LinkStream& link, const std::atomic<bool>& stopping)
        : link_(link), stopping_(stopping) {}

    int Fd() const { return link_.Fd(); }
    bool Stopping() const { return stopping_; }

    bool Read(netproto::Message& out, int timeout_ms = 3000) {
        std::string error;
        const bool got = netproto::RecvMessage(link_, decoder_, timeout_ms, out, error);
        gone_ = !got && error.find(netproto::IoStatusText(netproto::IoStatus::kTimeout)) ==
                            std::string::npos;
        return got;
    }
    // The last Read failed for another reason than its time-out: the client is gone.
    bool Gone() const { return gone_; }
    bool Send(uint32_t request_id, netproto::Body body) {
        std::string error;
        return netproto::SendMessage(link_, {request_id, std::move(body)}, 3000, error);
    }
    bool SendRaw(const void* data, std::size_t size_bytes) {
        return link_.SendAll(data, size_bytes, 3000) == netproto::IoStatus::kOk;
    }
    // Answers Hello and Login with result, confirming password (the tests' clients use "pw");
    // false when the client gave up first.
    bool Handshake(int32_t result = 0, int32_t user_level = kSuperUserLevel,
                   int32_t codec = kCodecH264, const std::string& password = "pw") {
        netproto::Message m;
        if (!AnswerHello(password) || !Read(m) ||
            !std::holds_alternative<netproto::Login>(m.body)) {
            return false;
        }
        netproto::LoginReply reply;
        reply.result = result;
        if (result >= 0) reply.tag = RecorderTag();
        reply.info.nTypeCode = 1004;
        reply.info.nCodec = codec;
        reply.info.nUserLevel = user_level;
        reply.info.nAudioMask = 0x1;
        return Send(m.request_id, reply);
    }
    // Reads Hello and answers it as a recorder that knows password; false when the client gave
    // up first or sent something else.
    bool AnswerHello(const std::string& password = "pw") {
        netproto::Message m;
        if (!Read(m)) return false;
        const auto* hello = std::get_if<netproto::Hello>(&m.body);
        if (hello == nullptr) return false;
        answer_ = netproto::AnswerLogin(password, hello->user, hello->share, link_.Binding());
        return answer_ && Send(m.request_id, netproto::Challenge{answer_->share});
    }
    // The recorder's confirmation of the log-in answered last.
    netproto::Tag RecorderTag() const { return answer_ ? answer_->tags.recorder : netproto::Tag{}; }
    // Sleeps up to ms, less when the recorder stops.
    void Idle(int ms) {
        for (int waited = 0; waited < ms && !stopping_; waited += 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    netproto::LinkStream& link_;
    const std::atomic<bool>& stopping_;
    netproto::MessageDecoder decoder_;
    std::optional<netproto::RecorderAnswer> answer_;
    bool gone_ = false;
};

class ScriptedRecorder {
public:
    using Script = std::function<void(ScriptedPeer&)>;

    enum class Wire { kTls, kRaw };

    explicit ScriptedRecorder(Script script, Wire wire = Wire::kTls)
        : script_(std::move(script)), wire_(wire) {
        std::string error;
        identity_ = netproto::TlsIdentity::Generate(&error);
        listener_.OpenLoopback(8);
        port_ = listener_.Port();
        thread_ = std::thread([this] { AcceptLoop(); });
    }
    ~ScriptedRecorder() {
        stopping_ = true;
        {
            std::lock_guard lock(mutex_);
            if (peer_fd_ >= 0) {
                ::shutdown(peer_fd_, SHUT_RDWR);
            }
        }
        thread_.join();
    }

    int Port() const { return port_; }
    int Connections() const { return connections_; }

private:
    void AcceptLoop() {
        while (!stopping_) {
            const int fd = listener_.Accept(20);
            if (fd < 0) {
                continue;
            }
            ++connections_;
            std::string error;
            auto link = wire_ == Wire::kRaw
                            ? netproto::PlainLinkStream::Take(fd)
                            : netproto::LinkStream::Accept(fd, *identity_, 3000, &stopping_, error);
            if (!link) {
                continue;  // the client gave up during the handshake
            }
            {
                std::lock_guard lock(mutex_);
                peer_fd_ = link->Fd();
            }
            ScriptedPeer peer(*link, stopping_);
            script_(peer);
            {
                std::lock_guard lock(mutex_);
                peer_fd_ = -1;
            }
        }
    }

    Script script_;
    const Wire wire_;
    std::unique_ptr<netproto::TlsIdentity> identity_;
    ListenSocket listener_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::mutex mutex_;
    int peer_fd_ = -1;
    std::thread thread_;
};
