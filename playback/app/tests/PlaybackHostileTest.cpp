// The playback window against recorders that never answer one request: the window's thread
// keeps running its event loop throughout (the longest gap is measured and printed), Cancel,
// LOGOUT and EXIT take effect at once, and after LOGOUT nothing of the recorder shows.
#include <QCalendarWidget>
#include <QElapsedTimer>
#include <atomic>
#include <cstdio>
#include <vector>

#include "common/ui/widgets/SegmentLabel.h"
#include "platform/netctrl/protocol/MessageEncoder.h"
#include "platform/netctrl/tests/ScriptedRecorder.h"
#include "playback/app/tests/PlaybackWindowFixture.h"
#include "tests/support/WindowThreadGap.h"

namespace {

using namespace netproto;

// Bounds how long today's window would be held, so a window that waits fails instead of hanging.
constexpr int kHoldCap_ms = 20000;
// What the window thread may miss of its event loop, far above a healthy loop's few ms.
constexpr qint64 kLongestGap_ms = 1000;

enum class Stall { kLogIn, kPlay, kSecondPage };
enum class Manner { kSilence, kKeepAliveEchoes, kByteASecond };

// A recorder with one disk that answers everything but one request, which it holds in its
// manner until released (or kHoldCap_ms have passed).
struct HostileRecorder {
    Stall stall;
    Manner manner;
    std::atomic<bool> holding{false};  // the held request has come and the manner shows
    std::atomic<bool> released{false};

    void Run(ScriptedPeer& p) {
        Message m;
        if (stall == Stall::kLogIn) return Hold(p, 0, Ack{0});
        if (!p.AnswerHello() || !p.Read(m) || !std::holds_alternative<Login>(m.body)) return;
        LoginReply reply;
        reply.tag = p.RecorderTag();
        reply.info.nTypeCode = 1004;
        reply.info.nCodec = kCodecH264;
        reply.info.nUserLevel = kSuperUserLevel;
        reply.info.nDiskCount = 1;
        if (!p.Send(m.request_id, reply)) return;
        // The client sends a keep-alive whenever it has been quiet for a while.
        while (!released && p.Read(m, 5000)) {
            const uint32_t id = m.request_id;
            if (std::holds_alternative<KeepAlive>(m.body)) {
                p.Send(id, KeepAlive{});
            } else if (std::holds_alternative<DiskQuery>(m.body)) {
                DiskReply disks;
                disks.disk_count = 1;
                disks.disks[0] = {1000, 50, 0, 0, 1251446400, 1251475200};  // 28/08/2009 08-16h
                p.Send(id, disks);
            } else if (const auto* query = std::get_if<RecListQuery>(&m.body)) {
                const int pages = stall == Stall::kSecondPage ? 2 : 1;
                if (query->page == 0) {
                    p.Send(id, RecListReply{pages, {}});
                } else if (stall == Stall::kSecondPage) {
                    return Hold(p, id, RecListReply{0, {}});
                } else {
                    p.Send(id, RecListReply{0, {}});
                }
            } else if (std::holds_alternative<PlayStart>(m.body) && stall == Stall::kPlay) {
                return Hold(p, id, Ack{0});
            } else {
                p.Send(id, Ack{0});
                if (std::holds_alternative<Logout>(m.body)) return;
            }
        }
    }

    void Hold(ScriptedPeer& p, uint32_t id, Body answer) {
        std::vector<uint8_t> bytes;
        std::string error;
        EncodeMessage({id, std::move(answer)}, bytes, error);
        std::size_t dripped = 0;
        QElapsedTimer held;
        held.start();
        if (manner == Manner::kSilence) holding = true;
        while (!released && !p.Stopping() && !held.hasExpired(kHoldCap_ms)) {
            Message m;
            if (manner == Manner::kKeepAliveEchoes) {
                if (p.Read(m, 50) && std::holds_alternative<KeepAlive>(m.body)) {
                    p.Send(m.request_id, KeepAlive{});
                    holding = true;
                }
            } else if (manner == Manner::kByteASecond &&
                       held.elapsed() >= 1000 * static_cast<qint64>(dripped) &&
                       dripped + 1 < bytes.size()) {
                // Never the last byte: the answer never completes.
                p.SendRaw(&bytes[dripped++], 1);
                if (dripped >= 2) holding = true;
            } else {
                p.Idle(50);
            }
        }
    }
};

class PlaybackHostileTest : public PlaybackWindowTest {
protected:
    // LOGIN filled in for the scripted recorder and confirmed; meanwhile then runs in the
    // dialog while the log-in is on its way.
    void LogInTo(const ScriptedRecorder& recorder,
                 const std::function<void(DlgPlaybackLogin&)>& meanwhile) {
        QTimer::singleShot(0, window_.get(), [&] {
            DlgPlaybackLogin& dialog = window_->LoginDialog();
            dialog.ServerBox()->setEditText(QStringLiteral("127.0.0.1:%1").arg(recorder.Port()));
            dialog.UserEdit()->setText(QStringLiteral("admin"));
            dialog.PasswordEdit()->setText(QStringLiteral("pw"));
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
            meanwhile(dialog);
            if (dialog.isVisible()) dialog.reject();
        });
        QTest::mouseClick(window_->Button(kIdLogin), Qt::LeftButton);
    }
    void Click(int id) { QTest::mouseClick(window_->Button(id), Qt::LeftButton); }
    bool Enabled(int id) const { return window_->Button(id)->isEnabled(); }
};

}  // namespace

// Cancel gives up a log-in that the recorder never answers, at once and without a word, and
// EXIT then ends the window at once.
TEST_F(PlaybackHostileTest, ALogInWaitingForASilentRecorderIsCancelledAndTheWindowExits) {
    HostileRecorder hostile{Stall::kLogIn, Manner::kSilence};
    ScriptedRecorder recorder([&](ScriptedPeer& p) { hostile.Run(p); });
    Open();
    const WindowThreadGap gap;
    bool cancelled_at_once = false;
    LogInTo(recorder, [&](DlgPlaybackLogin& dialog) {
        ASSERT_EVENTUALLY(hostile.holding);
        QTest::mouseClick(dialog.findChild<QPushButton*>("cancel"), Qt::LeftButton);
        cancelled_at_once = !dialog.isVisible();
    });
    EXPECT_TRUE(cancelled_at_once);
    EXPECT_TRUE(boxes_.Texts().isEmpty()) << boxes_.Texts().join("|").toStdString();
    ASSERT_EVENTUALLY_EQ(LinkState(), kLinkIdle);
    Click(kIdExit);
    EXPECT_FALSE(window_->isVisible());
    const qint64 longest_ms = gap.LongestMs();
    std::printf("log-in to a silent recorder, Cancel, EXIT: window thread held at most %lld ms\n",
                static_cast<long long>(longest_ms));
    EXPECT_LT(longest_ms, kLongestGap_ms);
    hostile.released = true;
}

// PLAY to a recorder that holds its answer back, and LOGOUT while a search page is held:
// the window answers throughout, LOGOUT leaves nothing of the recorder and nothing that needs
// a link, and EXIT ends the window at once.
TEST_F(PlaybackHostileTest, AHeldRequestHoldsNeitherTheWindowNorLogOutNorExit) {
    const struct {
        const char* what;
        Stall stall;
        Manner manner;
    } cases[] = {
        {"PLAY held with keep-alive echoes", Stall::kPlay, Manner::kKeepAliveEchoes},
        {"PLAY answered a byte a second", Stall::kPlay, Manner::kByteASecond},
        {"a search page held in silence", Stall::kSecondPage, Manner::kSilence},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HostileRecorder hostile{c.stall, c.manner};
        ScriptedRecorder recorder([&](ScriptedPeer& p) { hostile.Run(p); });
        Open();
        window_->Calendar()->setSelectedDate(QDate(2009, 8, 28));
        const WindowThreadGap gap;
        LogInTo(recorder, [](DlgPlaybackLogin& dialog) { ASSERT_EVENTUALLY(!dialog.isVisible()); });
        ASSERT_EVENTUALLY(Shown(kIdLogout) && Enabled(kIdPlay));
        ASSERT_EVENTUALLY(window_->HostLabel()->Text() == "127.0.0.1");
        if (c.stall == Stall::kPlay) {
            ASSERT_EVENTUALLY(!window_->Searching());
            Click(kIdPlay);
        }
        ASSERT_EVENTUALLY(hostile.holding);

        Click(kIdLogout);
        EXPECT_TRUE(Shown(kIdLogin));
        EXPECT_FALSE(Shown(kIdLogout));
        for (int id : {kIdPlay, kIdSpeed, kIdNormalSpeed, kIdBackup})
            EXPECT_FALSE(Enabled(id)) << id;
        EXPECT_EQ(window_->HostLabel()->Text(), "");
        EXPECT_EQ(window_->RangeLabel()->Text(), "");
        // And so it stays while the link is still on its way down.
        QTest::qWait(3 * CPlaybackDlg::kLink_ms);
        EXPECT_TRUE(Shown(kIdLogin));
        EXPECT_FALSE(Enabled(kIdPlay));

        Click(kIdExit);
        EXPECT_FALSE(window_->isVisible());
        const qint64 longest_ms = gap.LongestMs();
        std::printf("%s, LOGOUT, EXIT: window thread held at most %lld ms\n", c.what,
                    static_cast<long long>(longest_ms));
        EXPECT_LT(longest_ms, kLongestGap_ms);
        hostile.released = true;
        window_.reset();
    }
}
