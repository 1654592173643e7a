/*
 * Runs the CPace log-in between client and recorder. Both sides derive the same generator from the
 * password, a fixed channel identifier naming the two roles, and the connection's binding.
 * OpenLogin gives the client its scalar and share. AnswerLogin makes the recorder's share and
 * derives K from the client's share, then computes both confirmation tags. FinishLogin derives K
 * from the recorder's share and recomputes the same tags for comparison with SameTag. Intermediate
 * secrets are wiped once the tags exist.
 */
#include "platform/netctrl/protocol/LoginPake.h"

#include <sodium.h>

#include <vector>

namespace netproto {
namespace {

using cpace::Bytes;

// Initiator and responder named in the channel identifier, so a share is never taken for one
// sent in the other role.
constexpr std::string_view kClientRole = "DVRP3 client";
// Fixed in client-then-recorder order by ChannelIdentifier, identical on both sides.
constexpr std::string_view kRecorderRole = "DVRP3 recorder";
constexpr std::string_view kMacLabel = "CPaceMac";

Bytes Of(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// lv_cat of the two role names, always client first.
std::vector<uint8_t> ChannelIdentifier() {
    std::vector<uint8_t> ci;
    cpace::AppendLengthValue(ci, Of(kClientRole));
    cpace::AppendLengthValue(ci, Of(kRecorderRole));
    return ci;
}

cpace::Element Generator(std::string_view password, const ChannelBinding& binding) {
    return cpace::CalculateGenerator(Of(password), ChannelIdentifier(), binding);
}

// HMAC-SHA512 over the share and the associated data, each length-prefixed. The recorder's empty
// AD still adds one zero length byte.
Tag Authenticate(const std::array<uint8_t, crypto_hash_sha512_BYTES>& key, const Share& share,
                 Bytes associated) {
    std::vector<uint8_t> message;
    cpace::AppendLengthValue(message, share);
    cpace::AppendLengthValue(message, associated);
    crypto_auth_hmacsha512_state state;
    crypto_auth_hmacsha512_init(&state, key.data(), key.size());
    crypto_auth_hmacsha512_update(&state, message.data(), message.size());
    Tag tag{};
    crypto_auth_hmacsha512_final(&state, tag.data());
    return tag;
}

// Takes the shares in role order separately from which one is the peer's. This way both sides feed
// the same transcript to ConfirmationTags.
std::optional<LoginTags> Tags(const cpace::Scalar& own, const Share& peer, const Share& client,
                              const Share& recorder, std::string_view user,
                              const ChannelBinding& binding) {
    std::optional<cpace::Element> k = cpace::ScalarMultVfy(own, peer);
    // A peer share that does not decode or gives the neutral element ends the run with nothing.
    if (!k) return std::nullopt;
    const LoginTags tags = ConfirmationTags(*k, client, recorder, user, binding);
    sodium_memzero(k->data(), k->size());
    return tags;
}

}  // namespace

// The user is the client's associated data and the recorder's is empty. The MAC key input is a
// plain concatenation, without length prefixes, of the 8-byte label, the 32-byte binding and the
// 64-byte ISK. The fixed sizes keep the boundaries unambiguous.
LoginTags ConfirmationTags(const cpace::Element& k, const Share& client_share,
                           const Share& recorder_share, std::string_view user,
                           const ChannelBinding& binding) {
    cpace::Isk isk = cpace::IntermediateKey(binding, k, client_share, Of(user), recorder_share, {});
    std::vector<uint8_t> keyed(kMacLabel.begin(), kMacLabel.end());
    keyed.insert(keyed.end(), binding.begin(), binding.end());
    keyed.insert(keyed.end(), isk.begin(), isk.end());
    std::array<uint8_t, crypto_hash_sha512_BYTES> mac_key{};
    crypto_hash_sha512(mac_key.data(), keyed.data(), keyed.size());
    const LoginTags tags{Authenticate(mac_key, client_share, Of(user)),
                         Authenticate(mac_key, recorder_share, {})};
    sodium_memzero(isk.data(), isk.size());
    sodium_memzero(keyed.data(), keyed.size());
    sodium_memzero(mac_key.data(), mac_key.size());
    return tags;
}

// The caller keeps the returned scalar for FinishLogin. Nothing here wipes it.
ClientOpening OpenLogin(std::string_view password, const ChannelBinding& binding) {
    ClientOpening opening;
    opening.scalar = cpace::SampleScalar();
    opening.share = cpace::ScalarMult(opening.scalar, Generator(password, binding));
    return opening;
}

std::optional<LoginTags> FinishLogin(const ClientOpening& own, std::string_view user,
                                     const Share& recorder_share, const ChannelBinding& binding) {
    // The client's own scalar meets the recorder's share; its own share goes first as the
    // initiator's.
    return Tags(own.scalar, recorder_share, own.share, recorder_share, user, binding);
}

std::optional<RecorderAnswer> AnswerLogin(std::string_view password, std::string_view user,
                                          const Share& client_share,
                                          const ChannelBinding& binding) {
    // Fresh for each answer and wiped below, on success and on failure alike.
    cpace::Scalar scalar = cpace::SampleScalar();
    RecorderAnswer answer;
    answer.share = cpace::ScalarMult(scalar, Generator(password, binding));
    // The recorder derives the client's tag too, so it can check the tag the client sends.
    std::optional<LoginTags> tags =
        Tags(scalar, client_share, client_share, answer.share, user, binding);
    sodium_memzero(scalar.data(), scalar.size());
    if (!tags) return std::nullopt;
    answer.tags = *tags;
    return answer;
}

bool SameTag(const Tag& a, const Tag& b) {
    // sodium_memcmp takes the same time wherever the tags first differ.
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace netproto
