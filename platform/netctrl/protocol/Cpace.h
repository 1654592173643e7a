#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The steps of CPace over ristretto255 with SHA-512 (CPACE-RISTR255-SHA512), as the CFRG's CPace
// document gives them; libsodium does the group and the hash. Only the log-in (LoginPake.h)
// puts them together.
namespace netproto::cpace {

inline constexpr std::size_t kElementBytes = 32;
inline constexpr std::size_t kScalarBytes = 32;
inline constexpr std::size_t kIskBytes = 64;
// SHA-512's input block: the generator string pads its first block to this.
inline constexpr std::size_t kHashBlockBytes = 128;

using Bytes = std::span<const uint8_t>;
using Element = std::array<uint8_t, kElementBytes>;  // encoded ristretto255 element
using Scalar = std::array<uint8_t, kScalarBytes>;    // little-endian
using Isk = std::array<uint8_t, kIskBytes>;

// LEB128 length, then the bytes; lv_cat is prepend_len of each part in turn.
void AppendLengthValue(std::vector<uint8_t>& out, Bytes part);
// lv_cat(DSI, PRS, zero_bytes(len_zpad), CI, sid).
std::vector<uint8_t> GeneratorString(Bytes prs, Bytes ci, Bytes sid);
// element_derivation(SHA-512(generator string)).
Element CalculateGenerator(Bytes prs, Bytes ci, Bytes sid);
// 32 random bytes with the bits above the group's 252 cleared.
Scalar SampleScalar();
// encode(y * g) for a generator made above.
Element ScalarMult(const Scalar& y, const Element& g);
// encode(y * decode(x)); nothing (the neutral element) when x does not decode or the product is
// the neutral element: the run must then stop.
std::optional<Element> ScalarMultVfy(const Scalar& y, const Element& x);
// SHA-512(lv_cat(DSI || "_ISK", sid, K) || transcript_ir(Ya, ADa, Yb, ADb)).
Isk IntermediateKey(Bytes sid, const Element& k, const Element& ya, Bytes ada, const Element& yb,
                    Bytes adb);

}  // namespace netproto::cpace
