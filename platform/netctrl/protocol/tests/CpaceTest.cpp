/*
 * Tests the CPace exchange and the log-in built on it against fixed hex values. Fixed scalars kYa,
 * kYb and kS make every derived value reproducible. Each table turns our bytes into lowercase hex
 * and compares them with an expected string, so a failing row names itself. Other cases change one
 * input at a time: a mismatched password, user or connection shows only as tags that differ, and
 * malformed shares are refused by every entry point.
 */
#include "platform/netctrl/protocol/Cpace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/netctrl/protocol/LoginPake.h"

using namespace netproto;

namespace {

// Writes two lowercase hex digits per byte, so the output compares directly with the expected
// strings.
template <typename Bytes>
std::string HexOf(const Bytes& bytes) {
    std::string text;
    char byte[3];
    for (uint8_t b : bytes) {
        std::snprintf(byte, sizeof byte, "%02x", b);
        text += byte;
    }
    return text;
}

std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    // Reads two digits at a time; a lone last digit is dropped, and a pair that is not hex makes
    // stoul throw.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

template <typename Array>
Array ArrayOf(const std::string& hex) {
    const std::vector<uint8_t> bytes = FromHex(hex);
    // Positions past the decoded bytes stay zero.
    Array out{};
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

// The string's bytes, with no terminating zero.
std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

// Gives bytes 0, 1, ..., n-1, used to probe the length prefix on both sides of 128.
std::vector<uint8_t> Range(int n) {
    std::vector<uint8_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<uint8_t>(i));
    return out;
}

// Joins each part behind its length prefix and returns the result as hex; for example, the parts
// "1234" and "5" give 04 31 32 33 34 01 35.
std::string LengthValue(const std::vector<std::vector<uint8_t>>& parts) {
    std::vector<uint8_t> out;
    for (const auto& part : parts)
        cpace::AppendLengthValue(out, part);
    return HexOf(out);
}

// Inputs of the published ristretto255 / SHA-512 test vectors.
const std::vector<uint8_t> kPrs = Text("Password");
const std::vector<uint8_t> kCi = FromHex("0b415f696e69746961746f720b425f726573706f6e646572");
const std::vector<uint8_t> kSid = FromHex("7e4b4791d6a8ef019b936c79fb7f2c57");
const auto kYa =
    ArrayOf<cpace::Scalar>("da3d23700a9e5699258aef94dc060dfda5ebb61f02a5ea77fad53f4ff0976d08");
const auto kYb =
    ArrayOf<cpace::Scalar>("d2316b454718c35362d83d69df6320f38578ed5984651435e2949762d900b80d");
const auto kS =
    ArrayOf<cpace::Scalar>("7cd0e075fa7955ba52c02759a6c90dbbfc10e6d40aea8d283e407d88cf538a05");

// Gives bytes first, first+1, and so on, wrapping past 255; bindings built from different first
// values differ in every byte.
ChannelBinding BindingOf(uint8_t first) {
    ChannelBinding b{};
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<uint8_t>(first + i);
    return b;
}

}  // namespace

// The CFRG CPace document's vectors for CPACE-RISTR255-SHA512 (appendices A.1 and B.3).
TEST(Cpace, PublishedVectorsMatchByteForByte) {
    // g comes from the password, channel identifier and session id, and both shares are made from
    // it with the fixed scalars. Each side computes K from its own scalar and the other side's
    // share, so the two K rows must be equal.
    const cpace::Element g = cpace::CalculateGenerator(kPrs, kCi, kSid);
    const cpace::Element ya = cpace::ScalarMult(kYa, g);
    const cpace::Element yb = cpace::ScalarMult(kYb, g);
    const auto k_a = cpace::ScalarMultVfy(kYa, yb);
    const auto k_b = cpace::ScalarMultVfy(kYb, ya);
    // Later rows dereference k_a, k_b and sx, so a refused multiplication must stop the test
    // before an empty result is read.
    ASSERT_TRUE(k_a && k_b);
    const auto x =
        ArrayOf<cpace::Element>("2c3c6b8c4f3800e7aef6864025b4ed79bd599117e427c41bd47d93d654b4a51c");
    const auto sx = cpace::ScalarMultVfy(kS, x);
    ASSERT_TRUE(sx);
    const struct {
        const char* what;
        std::string ours;
        std::string published;
    } table[] = {
        {"prepend_len(b\"\")", LengthValue({{}}), "00"},
        {"prepend_len(b\"1234\")", LengthValue({Text("1234")}), "0431323334"},
        {"prepend_len(range(127))", LengthValue({Range(127)}), "7f" + HexOf(Range(127))},
        {"prepend_len(range(128))", LengthValue({Range(128)}), "8001" + HexOf(Range(128))},
        {"lv_cat", LengthValue({Text("1234"), Text("5"), {}, Text("678")}),
         "043132333401350003363738"},
        {"generator_string", HexOf(cpace::GeneratorString(kPrs, kCi, kSid)),
         "11435061636552697374726574746f3235350850617373776f726464" + std::string(200, '0') +
             "180b415f696e69746961746f720b425f726573706f6e646572107e4b4791d6a8ef019b936c79fb7f"
             "2c57"},
        {"encoded generator g", HexOf(g),
         "222b6b195fe84b1652badb6f6a3ae3d24341e7306967f0b8115b40d5698c7e56"},
        {"Ya", HexOf(ya), "d6bac480f2c386c394efc7c47adb9925dcd2630b64f240c50f8d0eec482b9157"},
        {"Yb", HexOf(yb), "3ea7e0b19560d7c0b0f5734f63b955286dfa8232b5ebe63324e2d9e7433f7258"},
        {"K = scalar_mult_vfy(ya, Yb)", HexOf(*k_a),
         "80b69a8a76457ab6a4d7f887a4bf6b55a2f80ac19c333f917a05fc9887c8b40f"},
        {"K = scalar_mult_vfy(yb, Ya)", HexOf(*k_b),
         "80b69a8a76457ab6a4d7f887a4bf6b55a2f80ac19c333f917a05fc9887c8b40f"},
        {"ISK (initiator/responder)",
         HexOf(cpace::IntermediateKey(kSid, *k_a, ya, Text("ADa"), yb, Text("ADb"))),
         "b69effbf61b51d56401c0f65601abe428de8206feaaf0e32198896dcae7b35cd2b38950a39dfd5d4a791"
         "64614c2984f7daa460b588c1e80c3fa2068af7900447"},
        {"scalar_mult_vfy(s, X)", HexOf(*sx),
         "7c13645fe790a468f62c39beb7388e541d8405d1ade69d1778c5fe3e7f6b600e"},
    };
    // EXPECT instead of ASSERT, so every differing row is reported with its label.
    for (const auto& row : table) {
        EXPECT_EQ(row.ours, row.published) << row.what;
    }
}

// A share that is no element, or the neutral element, stops the run on either side.
TEST(Cpace, InvalidSharesStopTheRun) {
    const struct {
        const char* what;
        cpace::Element share;
    } invalid[] = {
        {"not an encoding (published Y_i1)",
         ArrayOf<cpace::Element>(
             "2b3c6b8c4f3800e7aef6864025b4ed79bd599117e427c41bd47d93d654b4a51c")},
        {"the neutral element", cpace::Element{}},
        {"all ones", ArrayOf<cpace::Element>(std::string(64, 'f'))},
    };
    // One client opening serves every case; only the share handed to FinishLogin and AnswerLogin
    // is bad.
    const ClientOpening client = OpenLogin("pw", BindingOf(1));
    for (const auto& c : invalid) {
        // Each bad share must be refused by the bare multiplication and by both log-in steps, so
        // neither side derives tags from it.
        EXPECT_FALSE(cpace::ScalarMultVfy(kS, c.share)) << c.what;
        EXPECT_FALSE(FinishLogin(client, "admin", c.share, BindingOf(1))) << c.what;
        EXPECT_FALSE(AnswerLogin("pw", "admin", c.share, BindingOf(1))) << c.what;
    }
}

// Both sides agree only with the same password, user and connection.
TEST(LoginPake, TagsAgreeOnlyWhenEveryInputMatches) {
    const struct {
        const char* what;
        std::string recorder_password;
        std::string recorder_user;
        uint8_t recorder_binding;
        bool agree;
    } cases[] = {
        {"same inputs", "secret", "admin", 1, true},
        {"other password", "Secret", "admin", 1, false},
        {"other user", "secret", "admin2", 1, false},
        {"other connection", "secret", "admin", 2, false},
        {"empty password", "", "admin", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The client always uses password secret, user admin and binding 1; each row changes one
        // recorder input.
        const ClientOpening client = OpenLogin("secret", BindingOf(1));
        const auto answer = AnswerLogin(c.recorder_password, c.recorder_user, client.share,
                                        BindingOf(c.recorder_binding));
        // Both steps succeed even with mismatched inputs; the mismatch shows only in tags that
        // differ.
        ASSERT_TRUE(answer);
        const auto tags = FinishLogin(client, "admin", answer->share, BindingOf(1));
        ASSERT_TRUE(tags);
        EXPECT_EQ(SameTag(tags->client, answer->tags.client), c.agree);
        EXPECT_EQ(SameTag(tags->recorder, answer->tags.recorder), c.agree);
        // Neither tag can stand in for the other.
        EXPECT_FALSE(SameTag(tags->client, answer->tags.recorder));
    }
    // Fresh scalars: two runs with the same inputs share nothing on the wire.
    EXPECT_NE(OpenLogin("secret", BindingOf(1)).share, OpenLogin("secret", BindingOf(1)).share);
}

// The worked log-in of docs/protocol.md: the published vectors' scalars on our inputs.
TEST(LoginPake, DocumentedExampleMatches) {
    // Binding bytes 0, 1, 2, ... in order.
    ChannelBinding binding{};
    for (std::size_t i = 0; i < binding.size(); ++i)
        binding[i] = static_cast<uint8_t>(i);
    // The channel identifier is the two labels, each with its length prefix.
    std::vector<uint8_t> ci;
    cpace::AppendLengthValue(ci, Text("DVRP3 client"));
    cpace::AppendLengthValue(ci, Text("DVRP3 recorder"));
    // Here the text admin goes where the first test passes the password.
    const cpace::Element g = cpace::CalculateGenerator(Text("admin"), ci, binding);
    const cpace::Element ya = cpace::ScalarMult(kYa, g);
    const cpace::Element yb = cpace::ScalarMult(kYb, g);
    const auto k = cpace::ScalarMultVfy(kYa, yb);
    ASSERT_TRUE(k);
    // Tags are derived from K, both shares, the user and the binding.
    const LoginTags tags = ConfirmationTags(*k, ya, yb, "admin", binding);
    // In the ISK row the binding serves as session id, admin as the client's extra data, and
    // nothing as the recorder's.
    const struct {
        const char* what;
        std::string ours;
        std::string documented;
    } table[] = {
        {"CI", HexOf(ci), "0c445652503320636c69656e740e4456525033207265636f72646572"},
        {"g", HexOf(g), "40b9d2692c967a9fe40316dc17340c433c998cda2efa1bf743055eee34b6042b"},
        {"client share", HexOf(ya),
         "5ab17a3af6fa686c732ad47fbc0d20586339482f3232dfcc36c83e2cbe81fb53"},
        {"recorder share", HexOf(yb),
         "9ed0025fb822529dbff1a3f8df436122e3d780f03393b6f11c6e9446c5f03e66"},
        {"K", HexOf(*k), "a2cbf64a8c5d6690813ac25d350c0e32ac8c2d318e3c212d26a8cd1e2733440b"},
        {"ISK", HexOf(cpace::IntermediateKey(binding, *k, ya, Text("admin"), yb, {})),
         "029a3edcaea4afa0d8e009b0bca0fcc9290879aef3fef0229c48e105dbc148716476864fc52ad731a6181e038"
         "ab6"
         "ced788f7329f8622d9658f9eff2dc443d964"},
        {"client tag", HexOf(tags.client),
         "69dc8dd60c79292886aa99442f6dea1007256b178ddd80600e2ec99f2e8f1b4870e73f374d463cf7ca860c971"
         "3"
         "79c6bca10582c776e96bad4e421a4c5c46188f"},
        {"recorder tag", HexOf(tags.recorder),
         "810d4c90ed58faca361f1d8dabc8be8ba668babc86d35e1a1a8123ef86f8aededbe23030a10b057a29cc1996a"
         "6"
         "be31699100457792675fe59f3acb0c26665c5f"},
    };
    // As in the first vector test, each row is reported on its own.
    for (const auto& row : table) {
        EXPECT_EQ(row.ours, row.documented) << row.what;
    }
}
