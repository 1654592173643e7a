// Recorders that hold a call without ever failing it: one that echoes the client's keep-alives
// and answers nothing, one that sends a byte at a time, one that accepts and says nothing.
// Every call of the client ends by its limit, and an abort ends any call under way at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/netctrl/NetCtrl.h"
#include "platform/netctrl/protocol/MessageEncoder.h"
#include "platform/netctrl/tests/NetTestSupport.h"
#include "platform/netctrl/tests/ScriptedRecorder.h"
#include "tests/support/TestFolder.h"

using namespace netproto;

namespace {

using Wire = ScriptedRecorder::Wire;

// Each byte of a trickle comes this long after the one before: well inside every limit, so
// a client that took any byte as a sign of life would wait for ever.
constexpr int kTrickleGap_ms = 100;

// Waits for a request other than a keep-alive, echoing the keep-alives; false when the client
// went first.
bool AwaitRequest(ScriptedPeer& p, Message& request, std::atomic<bool>* asked) {
    while (!p.Stopping()) {
        if (!p.Read(request, 50)) {
            if (p.Gone()) return false;
            continue;
        }
        if (std::holds_alternative<KeepAlive>(request.body)) {
            p.Send(request.request_id, KeepAlive{});
            continue;
        }
        if (asked != nullptr) *asked = true;
        return true;
    }
    return false;
}

void Trickle(ScriptedPeer& p, const std::vector<uint8_t>& bytes) {
    for (const uint8_t byte : bytes) {
        if (p.Stopping() || !p.SendRaw(&byte, 1)) return;
        p.Idle(kTrickleGap_ms);
    }
}

std::vector<uint8_t> Encoded(const Message& message) {
    std::vector<uint8_t> bytes;
    std::string error;
    EncodeMessage(message, bytes, error);
    return bytes;
}

enum class Hostility { kEchoesOnly, kTricklesAFrame, kTricklesTheAnswer };

// After the log-in: answers no request, but keeps the link alive as the hostility says.
void Misbehave(ScriptedPeer& p, Hostility hostility, std::atomic<bool>* asked = nullptr) {
    Message request;
    if (!AwaitRequest(p, request, asked)) return;
    switch (hostility) {
        case Hostility::kEchoesOnly:
            while (AwaitRequest(p, request, nullptr)) {
            }
            return;
        case Hostility::kTricklesAFrame: {
            // Stream data that never stops flowing: the frame is far longer than any wait.
            // Its header comes whole, so every later byte is known to be the stream's.
            Frame frame;
            frame.payload.resize(64 * 1024);
            frame.head.nLength = static_cast<uint32_t>(frame.payload.size());
            frame.head.cType = 'V';
            std::vector<uint8_t> bytes = Encoded({0, frame});
            if (!p.SendRaw(bytes.data(), kHeaderBytes)) return;
            bytes.erase(bytes.begin(), bytes.begin() + kHeaderBytes);
            Trickle(p, bytes);
            return;
        }
        case Hostility::kTricklesTheAnswer:
            Trickle(p, Encoded({request.request_id, Ack{-1}}));
            return;
    }
}

struct Outcome {
    std::atomic<bool> done{false};
    std::atomic<int> result{0};
};

// Runs call on a thread of its own, so that a call that never ends fails the test instead of
// hanging it.
std::thread Start(NetCtrl& net, const std::function<int(NetCtrl&)>& call, Outcome& out) {
    return std::thread([&net, call, &out] {
        out.result = call(net);
        out.done = true;
    });
}

struct Call {
    const char* name;
    std::function<int(NetCtrl&)> run;
};

std::vector<Call> EveryRequest(const std::string& upload_file) {
    static NET_MAC_SET_PARA para{};
    static std::vector<_QRF_FILESHOWINFO> list(kRecListPageEntries);
    return {
        {"GetMachineDiskInfo", [](NetCtrl& n) { return n.GetMachineDiskInfo(); }},
        {"GetMachineLedInfo", [](NetCtrl& n) { return n.GetMachineLedInfo(); }},
        {"SetNetParameter", [](NetCtrl& n) { return n.SetNetParameter(3, 25, 0); }},
        {"NetLocalViewPlay", [](NetCtrl& n) { return n.NetLocalViewPlay(0xffff, 1); }},
        {"StopNetLocalView", [](NetCtrl& n) { return n.StopNetLocalView(); }},
        {"CreateNetKeyFrame", [](NetCtrl& n) { return n.CreateNetKeyFrame(); }},
        {"SendNetCommand",
         [](NetCtrl& n) {
             return n.SendNetCommand({16, 1, 0, 1, 0});
         }},
        {"GetDvrMacPara", [](NetCtrl& n) { return n.GetDvrMacPara(&para); }},
        {"SetDvrMacPara", [](NetCtrl& n) { return n.SetDvrMacPara(&para); }},
        {"NetPlayFile", [](NetCtrl& n) { return n.NetPlayFile(0, 3600, 0xf, 1, 0); }},
        {"StopNetPlayFile", [](NetCtrl& n) { return n.StopNetPlayFile(); }},
        {"TimeToSearchRecList",
         [](NetCtrl& n) { return n.TimeToSearchRecList(1090728, list.data(), 0); }},
        {"NetSendUpdateFile",
         [upload_file](NetCtrl& n) {
             return n.NetSendUpdateFile(upload_file.c_str(), "/mnt/mtd/app");
         }},
        {"ExecuteShell", [](NetCtrl& n) { return n.ExecuteShell("reboot"); }},
    };
}

std::string UploadFile(const TestFolder& folder) {
    const std::string path = (folder.Path() / "app").string();
    std::ofstream(path) << std::string(200000, 'x');
    return path;
}

}  // namespace

TEST(CallDeadline, EveryRequestAndTheLogOutEndByTheirLimitWhateverTheRecorderSends) {
    const NetTimeouts limits = QuickTimeouts();
    const struct {
        const char* what;
        Hostility hostility;
        int limit_ms;
    } recorders[] = {
        {"echoes keep-alives, answers nothing", Hostility::kEchoesOnly, limits.exchange_ms},
        // Stream bytes renew the wait while they flow, up to the ceiling.
        {"a frame a byte at a time", Hostility::kTricklesAFrame, limits.exchange_ceiling_ms},
        {"the answer a byte at a time", Hostility::kTricklesTheAnswer, limits.exchange_ms},
    };
    const TestFolder folder;
    std::vector<Call> calls = EveryRequest(UploadFile(folder));
    calls.push_back({"DisConnect", [](NetCtrl& n) { return n.DisConnect(); }});
    for (const auto& recorder : recorders) {
        for (const Call& call : calls) {
            SCOPED_TRACE(std::string(recorder.what) + ": " + call.name);
            const bool log_out = std::string(call.name) == "DisConnect";
            auto peer = std::make_unique<ScriptedRecorder>([&](ScriptedPeer& p) {
                if (p.Handshake()) Misbehave(p, recorder.hostility);
            });
            NetCtrl net(limits);
            net.InitNetWork();
            ASSERT_EQ(net.ConnectToServer("127.0.0.1", peer->Port(), "admin", "pw"), 0);
            Outcome outcome;
            std::thread caller = Start(net, call.run, outcome);
            const int limit_ms = log_out ? limits.logout_ms : recorder.limit_ms;
            EXPECT_TRUE(PollUntil([&] { return outcome.done.load(); }, limit_ms * 4))
                << "still waiting after " << limit_ms * 4 << " ms";
            peer.reset();  // a call still waiting ends with the link
            caller.join();
            if (log_out) {
                EXPECT_EQ(LinkStateOf(net), kLinkIdle);
            } else {
                EXPECT_LT(outcome.result, 0);
                EXPECT_NE(net.LastError().find("no answer to"), std::string::npos)
                    << net.LastError();
            }
        }
    }
}

TEST(CallDeadline, TheLogInEndsByItsLimitWhateverTheRecorderSends) {
    const NetTimeouts limits = QuickTimeouts();
    // TCP, the TLS handshake, then the challenge and the log-in answer.
    const int limit_ms = 2 * limits.connect_ms + 2 * limits.exchange_ms;
    // A TLS handshake record announcing 16 KiB, which never ends.
    std::vector<uint8_t> endless_handshake = {0x16, 0x03, 0x03, 0x40, 0x00};
    endless_handshake.resize(endless_handshake.size() + 0x4000, 0x01);
    const struct {
        const char* what;
        Wire wire;
        ScriptedRecorder::Script script;
        int expected;
    } recorders[] = {
        {"accepts and says nothing", Wire::kRaw, [](ScriptedPeer& p) { p.Idle(60000); },
         NetCtrl::kConnectError},
        {"the TLS handshake a byte at a time", Wire::kRaw,
         [&](ScriptedPeer& p) { Trickle(p, endless_handshake); }, NetCtrl::kConnectError},
        {"TLS, then nothing", Wire::kTls, [](ScriptedPeer& p) { p.Idle(60000); }, -1},
        {"the challenge a byte at a time", Wire::kTls,
         [](ScriptedPeer& p) {
             Message hello;
             if (p.Read(hello)) Trickle(p, Encoded({hello.request_id, Challenge{}}));
         },
         -1},
        {"the log-in answer a byte at a time", Wire::kTls,
         [](ScriptedPeer& p) {
             Message m;
             if (!p.AnswerHello() || !p.Read(m)) return;
             Trickle(p, Encoded({m.request_id, LoginReply{}}));
         },
         -1},
    };
    for (const auto& recorder : recorders) {
        SCOPED_TRACE(recorder.what);
        auto peer = std::make_unique<ScriptedRecorder>(recorder.script, recorder.wire);
        NetCtrl net(limits);
        net.InitNetWork();
        Outcome outcome;
        const int port = peer->Port();
        std::thread caller = Start(
            net, [port](NetCtrl& n) { return n.ConnectToServer("127.0.0.1", port, "admin", "pw"); },
            outcome);
        EXPECT_TRUE(PollUntil([&] { return outcome.done.load(); }, limit_ms * 4));
        peer.reset();
        caller.join();
        EXPECT_EQ(outcome.result, recorder.expected) << net.LastError();
        EXPECT_EQ(LinkStateOf(net), kLinkIdle);
    }
}

// Limits that never end a call of the test: only the abort can.
TEST(CallDeadline, AnAbortFromAnotherThreadEndsTheCallUnderWayAtOnce) {
    constexpr int kNever_ms = 600000;
    NetTimeouts limits = QuickTimeouts();
    limits.connect_ms = limits.exchange_ms = limits.exchange_ceiling_ms = kNever_ms;
    limits.silence_ms = kNever_ms;
    const TestFolder folder;
    const std::string upload_file = UploadFile(folder);
    struct Pending {
        const char* what;
        Wire wire;
        bool logged_in;  // the call is a request after a log-in, not the log-in
        Hostility hostility;
        std::function<int(NetCtrl&)> call;
    };
    const std::vector<Pending> pending = {
        {"log-in in the TLS handshake", Wire::kRaw, false, Hostility::kEchoesOnly, nullptr},
        {"log-in waiting for its challenge", Wire::kTls, false, Hostility::kEchoesOnly, nullptr},
        {"LiveStart answered by keep-alives only", Wire::kTls, true, Hostility::kEchoesOnly,
         [](NetCtrl& n) { return n.NetLocalViewPlay(0xffff, 0); }},
        {"search behind a stream that trickles", Wire::kTls, true, Hostility::kTricklesAFrame,
         [](NetCtrl& n) {
             static std::vector<_QRF_FILESHOWINFO> list(kRecListPageEntries);
             return n.TimeToSearchRecList(1090728, list.data(), 0);
         }},
        {"upload", Wire::kTls, true, Hostility::kEchoesOnly,
         [&upload_file](NetCtrl& n) {
             return n.NetSendUpdateFile(upload_file.c_str(), "/mnt/mtd/app");
         }},
    };
    const struct {
        const char* what;
        std::function<int(NetCtrl&)> abort;
    } aborts[] = {
        {"AbortCalls", [](NetCtrl& n) { return n.AbortCalls(); }},
        {"DisConnect", [](NetCtrl& n) { return n.DisConnect(); }},
    };
    for (const Pending& p : pending) {
        for (const auto& abort : aborts) {
            SCOPED_TRACE(std::string(p.what) + ", " + abort.what);
            std::atomic<bool> asked{false};
            auto peer = std::make_unique<ScriptedRecorder>(
                [&](ScriptedPeer& peer) {
                    if (p.wire == Wire::kRaw) {
                        asked = true;
                        peer.Idle(kNever_ms);
                    } else if (!p.logged_in) {
                        Message hello;
                        if (peer.Read(hello)) asked = true;
                        peer.Idle(kNever_ms);
                    } else if (peer.Handshake()) {
                        Misbehave(peer, p.hostility, &asked);
                    }
                },
                p.wire);
            NetCtrl net(limits);
            net.InitNetWork();
            const int port = peer->Port();
            std::function<int(NetCtrl&)> call = p.call;
            if (p.logged_in) {
                ASSERT_EQ(net.ConnectToServer("127.0.0.1", port, "admin", "pw"), 0);
            } else {
                call = [port](NetCtrl& n) {
                    return n.ConnectToServer("127.0.0.1", port, "admin", "pw");
                };
            }
            Outcome outcome;
            std::thread caller = Start(net, call, outcome);
            ASSERT_TRUE(PollUntil([&] { return asked.load(); }));
            EXPECT_FALSE(outcome.done);
            Outcome aborted;  // the abort must not wait for the call either
            std::thread aborter = Start(net, abort.abort, aborted);
            EXPECT_TRUE(PollUntil([&] { return outcome.done && aborted.done; }, 5000));
            peer.reset();
            caller.join();
            aborter.join();
            EXPECT_LT(outcome.result, 0);
            EXPECT_EQ(LinkStateOf(net), kLinkIdle);
        }
    }
}
