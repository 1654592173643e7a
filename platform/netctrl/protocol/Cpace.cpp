/*
 * Builds the CPace steps over ristretto255 with SHA-512 on top of libsodium. Parts are joined by
 * length-prefixed concatenation. CalculateGenerator hashes the padded generator string and maps it
 * to a group element. SampleScalar and ScalarMult then make a party's share, and ScalarMultVfy
 * turns the peer's share into the shared element K. IntermediateKey hashes K with both shares and
 * their associated data. ScalarMult skips EnsureSodium and relies on CalculateGenerator having run
 * first.
 */
#include "platform/netctrl/protocol/Cpace.h"

#include <sodium.h>

#include <stdexcept>
#include <string_view>

namespace netproto::cpace {
namespace {

constexpr std::string_view kDsi = "CPaceRistretto255";
constexpr std::string_view kDsiIsk = "CPaceRistretto255_ISK";

Bytes Of(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Counts the bytes AppendLengthValue spends on a length, at 7 bits per byte: 127 needs 1, 128
// needs 2 (one shift leaves 1), 16384 needs 3.
std::size_t LengthPrefixBytes(std::size_t length) {
    std::size_t n = 1;
    while (length >= 128) {
        length >>= 7;
        ++n;
    }
    return n;
}

void EnsureSodium() {
    // Thread-safe and cheap after the first call.
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

}  // namespace

// Writes the length low 7 bits first, setting the top bit on every byte but the last. For 300 that
// is 0xac, then 0x02. An empty part still gets one 0x00 byte.
void AppendLengthValue(std::vector<uint8_t>& out, Bytes part) {
    std::size_t length = part.size();
    do {
        const auto low = static_cast<uint8_t>(length & 0x7f);
        length >>= 7;
        out.push_back(length == 0 ? low : static_cast<uint8_t>(low | 0x80));
    } while (length != 0);
    out.insert(out.end(), part.begin(), part.end());
}

std::vector<uint8_t> GeneratorString(Bytes prs, Bytes ci, Bytes sid) {
    // Bytes before the zero padding's contents: the leading 1 is the padding's own one-byte
    // prefix. With an 8-byte password this is 1+1+8+1+17 = 28, so zpad is 100 bytes and DSI, PRS
    // and padding fill exactly one 128-byte SHA-512 block.
    const std::size_t used = 1 + LengthPrefixBytes(prs.size()) + prs.size() +
                             LengthPrefixBytes(kDsi.size()) + kDsi.size();
    // Once the password alone fills the block, the padding is empty but is still written as a lone
    // 0x00 length.
    const std::vector<uint8_t> zpad(kHashBlockBytes > used ? kHashBlockBytes - used : 0, 0);
    std::vector<uint8_t> out;
    AppendLengthValue(out, Of(kDsi));
    AppendLengthValue(out, prs);
    AppendLengthValue(out, zpad);
    AppendLengthValue(out, ci);
    AppendLengthValue(out, sid);
    return out;
}

Element CalculateGenerator(Bytes prs, Bytes ci, Bytes sid) {
    EnsureSodium();
    const std::vector<uint8_t> text = GeneratorString(prs, ci, sid);
    std::array<uint8_t, crypto_hash_sha512_BYTES> hash{};
    crypto_hash_sha512(hash.data(), text.data(), text.size());
    Element g{};
    // Maps the 64-byte digest to an encoded element. The digest depends on the password, so it is
    // wiped next.
    crypto_core_ristretto255_from_hash(g.data(), hash.data());
    sodium_memzero(hash.data(), hash.size());
    return g;
}

Scalar SampleScalar() {
    EnsureSodium();
    Scalar y{};
    randombytes_buf(y.data(), y.size());
    // Clears the top four bits of the last (most significant, little-endian) byte, keeping the
    // scalar below 2^252 without any further reduction.
    y[kScalarBytes - 1] &= 0x0f;
    return y;
}

Element ScalarMult(const Scalar& y, const Element& g) {
    Element out{};
    // A generator from element_derivation is never the neutral element; a scalar of zero would
    // give it, and the peer refuses that share.
    if (crypto_scalarmult_ristretto255(out.data(), y.data(), g.data()) != 0) out.fill(0);
    return out;
}

// libsodium refuses an encoding that does not decode, and a product that is the neutral element.
// Both give nothing here.
std::optional<Element> ScalarMultVfy(const Scalar& y, const Element& x) {
    EnsureSodium();
    Element out{};
    if (crypto_scalarmult_ristretto255(out.data(), y.data(), x.data()) != 0) return std::nullopt;
    return out;
}

// Both sides must pass the shares in role order (the initiator's Ya with ADa first) whichever side
// calls, or their keys differ.
Isk IntermediateKey(Bytes sid, const Element& k, const Element& ya, Bytes ada, const Element& yb,
                    Bytes adb) {
    EnsureSodium();
    std::vector<uint8_t> text;
    AppendLengthValue(text, Of(kDsiIsk));
    AppendLengthValue(text, sid);
    AppendLengthValue(text, k);
    AppendLengthValue(text, ya);
    AppendLengthValue(text, ada);
    AppendLengthValue(text, yb);
    AppendLengthValue(text, adb);
    Isk isk{};
    crypto_hash_sha512(isk.data(), text.data(), text.size());
    // The text holds K, so it is wiped before return.
    sodium_memzero(text.data(), text.size());
    return isk;
}

}  // namespace netproto::cpace
