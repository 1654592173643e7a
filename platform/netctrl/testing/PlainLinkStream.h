#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/netctrl/protocol/LinkStream.h"

namespace netproto {

// A link without TLS, for measuring what TLS costs; its binding is all zero. Benchmarks, the
// recorder emulator and its fuzzer link it; no program does, so operators always get TLS.
class PlainLinkStream final : public LinkStream {
public:
    // Takes a connected socket over.
    static std::unique_ptr<LinkStream> Take(int fd);
    // Take, shaped as LinkStream::Connect for NetCtrl's link opener: there is no handshake to
    // wait for or cancel.
    static std::unique_ptr<LinkStream> Open(int fd, int timeout_ms, std::string& error,
                                            int cancel_fd);

    IoStatus SendAll(const void* data, std::size_t size_bytes, int timeout_ms) override;
    IoStatus RecvSome(void* data, std::size_t capacity_bytes, int timeout_ms,
                      std::size_t& received_bytes) override;
    IoStatus SendSome(const void* data, std::size_t size_bytes, std::size_t& sent_bytes) override;
    bool HasBuffered() override { return false; }

private:
    explicit PlainLinkStream(int fd) : LinkStream(fd, nullptr) {}
};

}  // namespace netproto
