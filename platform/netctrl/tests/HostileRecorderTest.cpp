// A recorder that misbehaves in every way we can think of: NetCtrl must report an error, keep
// going and never hang or crash.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/netctrl/NetCtrl.h"
#include "platform/netctrl/tests/NetTestSupport.h"
#include "platform/netctrl/tests/ScriptedRecorder.h"

using namespace netproto;

namespace {

// Builds only a message header, kHeaderBytes long: the magic at byte 0, the version at 4, the type
// code at 6, request id 0 at 8 and the given payload length at 12, each copied in host byte order.
// No payload follows, so a case can announce a length it never sends.
std::vector<uint8_t> Header(MsgType type, uint32_t length) {
    std::vector<uint8_t> bytes(kHeaderBytes);
    const uint16_t version = kVersion;
    const auto type_code = static_cast<uint16_t>(type);
    const uint32_t id = 0;
    std::memcpy(bytes.data(), &kMagic, 4);
    std::memcpy(bytes.data() + 4, &version, 2);
    std::memcpy(bytes.data() + 6, &type_code, 2);
    std::memcpy(bytes.data() + 8, &id, 4);
    std::memcpy(bytes.data() + 12, &length, 4);
    return bytes;
}

// Text whose first bytes cannot be the protocol magic; both tests that send it expect "bad magic"
// in LastError.
bool SendGarbage(ScriptedPeer& peer) {
    const std::string text = "HTTP/1.0 200 OK\r\nContent-Length: 99999999\r\n\r\n";
    return peer.SendRaw(text.data(), text.size());
}

// The field expected is what the call under test returns: ConnectToServer's code in the log-in
// test, and 0, a log-in that succeeds, in the two tests whose misbehaviour starts after it. The
// field error_words must appear in LastError.
struct LoginCase {
    const char* name;
    std::function<void(ScriptedPeer&)> script;
    int expected;
    const char* error_words;
};

}  // namespace

// Each case must fail within 2.5 s, name its fault and leave no link. The stall idles for 3 s,
// longer than that bound, so only the client's own limit can end it in time.
TEST(HostileRecorder, LogInFailsCleanlyWhateverTheRecorderDoes) {
    const std::vector<LoginCase> cases = {
        {"garbage",
         [](ScriptedPeer& p) {
             SendGarbage(p);
             p.Idle(2000);
         },
         -1, "bad magic"},
        {"huge length",
         [](ScriptedPeer& p) {
             // The largest uint32 length; the error quotes it in decimal.
             const auto h = Header(MsgType::kChallenge, 0xFFFFFFFF);
             p.SendRaw(h.data(), h.size());
             p.Idle(2000);
         },
         -1, "payload length 4294967295"},
        {"truncated then closed",
         [](ScriptedPeer& p) {
             // The header is sent three bytes short and the script then returns; the expected
             // error is "closed".
             const auto h = Header(MsgType::kChallenge, kShareBytes);
             p.SendRaw(h.data(), h.size() - 3);
         },
         -1, "closed"},
        {"stall", [](ScriptedPeer& p) { p.Idle(3000); }, -1, "timed out"},
        {"answer of the wrong kind",
         [](ScriptedPeer& p) {
             Message m;
             p.Read(m);
             p.Send(m.request_id, Ack{0});
             p.Idle(2000);
         },
         -1, "instead of a challenge"},
        {"a share that is the neutral element",
         [](ScriptedPeer& p) {
             Message m;
             p.Read(m);
             // A default-constructed challenge; the client rejects its share as the neutral
             // element and returns kConnectError, not -1.
             p.Send(m.request_id, Challenge{});
             p.Idle(2000);
         },
         NetCtrl::kConnectError, "no group element"},
        {"wrong password", [](ScriptedPeer& p) { p.Handshake(kLoginBadPassword); }, -2, "(-2)"},
        {"super user busy", [](ScriptedPeer& p) { p.Handshake(kLoginSuperUserBusy); }, -3, "(-3)"},
        {"too many users", [](ScriptedPeer& p) { p.Handshake(kLoginTooManyUsers); }, -4, "(-4)"},
        {"unknown refusal", [](ScriptedPeer& p) { p.Handshake(-9); }, -1, "(-9)"},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRecorder recorder(c.script);
        NetCtrl net(QuickTimeouts());
        ASSERT_EQ(net.InitNetWork(), 0);
        // The clock starts after InitNetWork, so only the log-in is timed.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(net.ConnectToServer("127.0.0.1", recorder.Port(), "admin", "pw"), c.expected);
        EXPECT_LT(SecondsSince(start), 2.5);
        EXPECT_NE(net.LastError().find(c.error_words), std::string::npos) << net.LastError();
        EXPECT_EQ(LinkStateOf(net), kLinkIdle);
        // After a failed log-in no link is left, so a request fails at once with -1.
        EXPECT_EQ(net.GetMachineDiskInfo(), -1);
    }
}

// The port comes from a recorder destroyed before the connect, so nothing listens there; an empty
// host gives the same kConnectError.
TEST(HostileRecorder, UnreachableRecorderIsAConnectError) {
    int port = 0;
    {
        ScriptedRecorder gone([](ScriptedPeer&) {});
        port = gone.Port();
    }  // nothing listens there any more
    NetCtrl net(QuickTimeouts());
    net.InitNetWork();
    EXPECT_EQ(net.ConnectToServer("127.0.0.1", port, "admin", "pw"), NetCtrl::kConnectError);
    EXPECT_EQ(net.ConnectToServer("", 80, "admin", "pw"), NetCtrl::kConnectError);
    EXPECT_EQ(LinkStateOf(net), kLinkIdle);
}

// The log-in succeeds and the recorder then misbehaves unasked, so the client must notice in the
// background: the link turns kLinkLost within 3 s, requests fail, and ResetNetWork brings it back
// to idle.
TEST(HostileRecorder, MisbehaviourAfterLogInLosesTheLinkAndResetRecovers) {
    const std::vector<LoginCase> cases = {
        {"garbage", [](ScriptedPeer& p) { SendGarbage(p); }, 0, "bad magic"},
        {"frame announcing 2 GB",
         [](ScriptedPeer& p) {
             const auto h = Header(MsgType::kFrame, 0x80000000);
             p.SendRaw(h.data(), h.size());
         },
         0, "Frame payload length 2147483648"},
        {"frame head lying about its length",
         [](ScriptedPeer& p) {
             // The header announces kFrameHeadBytes + 10 bytes, so 10 payload bytes follow the
             // head, while the head itself claims 4000.
             auto bytes = Header(MsgType::kFrame, kFrameHeadBytes + 10);
             _NET_FRAME_HEAD_ head{};
             head.nLength = 4000;
             const auto* h = reinterpret_cast<const uint8_t*>(&head);
             bytes.insert(bytes.end(), h, h + sizeof head);
             bytes.resize(bytes.size() + 10);
             p.SendRaw(bytes.data(), bytes.size());
         },
         0, "frame head length 4000 differs from payload 10"},
        {"truncated frame then closed",
         [](ScriptedPeer& p) {
             const auto h = Header(MsgType::kFrame, 5000);
             p.SendRaw(h.data(), h.size());
             // Only 100 of the 5000 announced bytes are sent, then the write side is shut while
             // the socket stays open, so the client reads end of stream mid-frame.
             p.SendRaw(std::vector<uint8_t>(100).data(), 100);
             ::shutdown(p.Fd(), SHUT_WR);
         },
         0, "closed"},
        {"a request sent to the client", [](ScriptedPeer& p) { p.Send(0, netproto::Login{}); }, 0,
         "unexpected Login"},
        {"silence", [](ScriptedPeer&) {}, 0, "nothing received"},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRecorder recorder([&](ScriptedPeer& p) {
            if (p.Handshake()) {
                c.script(p);
                // The client sees no close here, so kLinkLost comes only from what it received.
                p.Idle(3000);  // the link stays open: the client must judge by what it got
            }
        });
        NetCtrl net(QuickTimeouts());
        net.InitNetWork();
        ASSERT_EQ(net.ConnectToServer("127.0.0.1", recorder.Port(), "admin", "pw"), 0);
        EXPECT_TRUE(PollUntil([&] { return LinkStateOf(net) == kLinkLost; }, 3000));
        EXPECT_EQ(net.IsHavePicBuf(), 0);
        EXPECT_EQ(net.CreateNetKeyFrame(), -1);
        EXPECT_NE(net.LastError().find(c.error_words), std::string::npos) << net.LastError();
        EXPECT_EQ(net.ResetNetWork(), 0);
        EXPECT_EQ(LinkStateOf(net), kLinkIdle);
    }
}

// The request must return -1 within 2 s. The link is lost as well, but it is polled for, because
// the state may change after the call has returned.
TEST(HostileRecorder, UnansweredOrWronglyAnsweredRequestsReturnInTime) {
    const std::vector<LoginCase> cases = {
        {"no answer", [](ScriptedPeer& p) { p.Idle(3000); }, 0, "no answer to DiskQuery"},
        {"wrong answer",
         [](ScriptedPeer& p) {
             Message m;
             p.Read(m);
             // The reply carries the request's own id but the wrong kind, so only its type can
             // tell the client it is wrong.
             p.Send(m.request_id, LampReply{1, 2});
             p.Idle(3000);
         },
         0, "answer LampReply where DiskReply was due"},
        {"dropped", [](ScriptedPeer&) {}, 0, "closed"},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRecorder recorder([&](ScriptedPeer& p) {
            if (p.Handshake()) {
                // The "dropped" script returns at once and the recorder closes the link.
                c.script(p);
            }
        });
        NetCtrl net(QuickTimeouts());
        net.InitNetWork();
        ASSERT_EQ(net.ConnectToServer("127.0.0.1", recorder.Port(), "admin", "pw"), 0);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(net.GetMachineDiskInfo(), -1);
        EXPECT_LT(SecondsSince(start), 2.0);
        EXPECT_NE(net.LastError().find(c.error_words), std::string::npos) << net.LastError();
        EXPECT_TRUE(PollUntil([&] { return LinkStateOf(net) == kLinkLost; }, 3000));
        // DisConnect from a lost link must still leave it idle.
        net.DisConnect();
        EXPECT_EQ(LinkStateOf(net), kLinkIdle);
    }
}
