#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/netctrl/protocol/Cpace.h"
#include "platform/netctrl/protocol/Messages.h"

// The log-in (docs/protocol.md, "Log-in"): CPace between client and recorder on the connection's
// TLS exporter value, then a confirmation tag each way. Each run lets an active attacker try one
// password; a recorded run lets nobody test any.
namespace netproto {

inline constexpr std::size_t kBindingBytes = 32;

// The connection's TLS exporter value (all zero on a plain measuring link): CPace's sid.
using ChannelBinding = std::array<uint8_t, kBindingBytes>;

struct LoginTags {
    Tag client{};    // over the client's share and the user
    Tag recorder{};  // over the recorder's share
};

// The client's secret scalar and the share it sends in Hello.
struct ClientOpening {
    cpace::Scalar scalar{};
    Share share{};
};

// What the recorder answers a Hello with, and the tags both sides must show.
struct RecorderAnswer {
    Share share{};
    LoginTags tags;
};

// The tags both sides derive from the shared element k: mac_key = SHA-512("CPaceMac" || sid ||
// ISK), each tag HMAC-SHA512(mac_key, lv_cat(the sender's share, the sender's AD)).
LoginTags ConfirmationTags(const cpace::Element& k, const Share& client_share,
                           const Share& recorder_share, std::string_view user,
                           const ChannelBinding& binding);
ClientOpening OpenLogin(std::string_view password, const ChannelBinding& binding);
// Nothing when the recorder's share is no usable element: the peer is no recorder.
std::optional<LoginTags> FinishLogin(const ClientOpening& own, std::string_view user,
                                     const Share& recorder_share, const ChannelBinding& binding);
// Nothing when the client's share is no usable element.
std::optional<RecorderAnswer> AnswerLogin(std::string_view password, std::string_view user,
                                          const Share& client_share, const ChannelBinding& binding);
// Compares in constant time.
bool SameTag(const Tag& a, const Tag& b);

}  // namespace netproto
