/*
 * Drives the update tool's main window against the emulated recorder from FirmoraFixture. The
 * log-in dialog is answered through WhenModal, and results are read from the message boxes, the
 * button states and the link state of the window's own connection. SetUp builds and shows a fresh
 * window for each test. Connect schedules the dialog's answer before it clicks connect, so the
 * answer is waiting when the modal dialog appears. The tests cover refused log-ins and their
 * messages, the buttons following the link, Escape and EXIT, and a recorder that never answers yet
 * must not hold the window thread.
 */
#include <iostream>

#include "platform/netctrl/tests/ScriptedRecorder.h"
#include "tests/support/QtWaits.h"
#include "tests/support/WindowThreadGap.h"
#include "update/app/DlgLogin.h"
#include "update/app/FirmoraDlg.h"
#include "update/app/tests/FirmoraFixture.h"
#include "update/core/ToolText.h"

namespace {

class FirmoraDlgTest : public FirmoraFixture {
protected:
    void SetUp() override {
        StartRecorder(1016);
        window_ = std::make_unique<CFirmoraDlg>(Folder());
        // OnInitDialog is called by hand before show, so the named buttons exist before any test
        // looks them up.
        window_->OnInitDialog();
        window_->show();
        // Clicks only reach a window that is mapped, so the test stops here if the window never
        // shows.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    void TearDown() override {
        // The window goes first, while the fixture's recorder emulator and connection still exist
        // for it to let go of.
        window_.reset();
        FirmoraFixture::TearDown();
    }

    // Connect, with the log-in dialog answered with these entries.
    void Connect(const std::string& server, const char* user, const char* password) {
        // Captures by copy because the lambda runs later from a timer, after Connect has returned
        // and its arguments are gone.
        WhenModal([=](QWidget* login) {
            Field(login, "server")->setText(QString::fromStdString(server));
            Field(login, "user")->setText(QString::fromLatin1(user));
            Field(login, "password")->setText(QString::fromLatin1(password));
            Click(login, "ok");
        });
        Click(window_.get(), "connect");
    }
    // Connect, and wait for the log-in's outcome.
    void ConnectAndWait(const std::string& server, const char* user, const char* password) {
        Connect(server, user, password);
        // Connect is enabled again once the attempt is over, whether it failed or succeeded. After
        // a success, the poll greys it out later, and callers wait for that separately.
        ASSERT_TRUE(RunEventsUntil([&] { return Enabled("connect"); }));
    }
    bool Enabled(const char* name) const {
        // Expects a button with that object name to exist in the window.
        return window_->findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled();
    }
    int LinkState() { return window_->Connection().GetMachineInfe().nLinkState; }

    std::unique_ptr<CFirmoraDlg> window_;
};

}  // namespace

TEST_F(FirmoraDlgTest, OnlyTheSuperUserStaysLoggedIn) {
    const struct {
        const char* holder;  // logged in elsewhere meanwhile
        std::string server;
        const char* user;
        const char* password;
        QStringList messages;
    } cases[] = {
        {"", Server(), "ADMIN", "wrong", {kLoginErrorText}},
        {"", "127.0.0.1:1", "ADMIN", "admin", {"Connect error!"}},  // nobody there
        {"SUPER2", Server(), "ADMIN", "admin", {QString::fromUtf8(kSuperUserBusyText)}},
        {"USER02", Server(), "ADMIN", "admin", {kTooMuchUserText}},
        {"", Server(), "user02", "user", {kUseSuperUserText}},
    };
    // Each case clears up after itself: it compares only its own message boxes, expects an idle
    // link, and waits until the recorder lists nobody before the next case starts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user + std::string("@") + c.server);
        const std::string holder = c.holder;
        if (!holder.empty()) {
            // Someone else takes a log-in first, with password "super" for SUPER2 and "user"
            // otherwise, so ADMIN finds that place already held.
            LogIn(c.holder, holder == "SUPER2" ? "super" : "user");
        }
        // The message boxes requested before this case are skipped, so only the texts shown by
        // this attempt are compared.
        const std::size_t before = boxes_.Requests().size();
        ConnectAndWait(c.server, c.user, c.password);
        EXPECT_EQ(boxes_.Texts().mid(static_cast<qsizetype>(before)), c.messages);
        EXPECT_EQ(LinkState(), kLinkIdle);
        // Drops the fixture's own connection, which may still hold the log-in taken as the holder.
        net_.DisConnect();
        EXPECT_TRUE(RunEventsUntil([&] { return emulator_.LoggedInUsers(0).empty(); }));
    }

    // A user name typed in lower case goes out in upper case.
    ConnectAndWait(Server(), "admin", "admin");
    EXPECT_EQ(LinkState(), kLinkLoggedIn);
    // The name was typed as "admin", yet the window keeps it as "ADMIN".
    EXPECT_EQ(window_->Login().User(), "ADMIN");
    EXPECT_EQ(emulator_.LoggedInUsers(0), std::vector<std::string>{"ADMIN"});
    // The buttons change only after the log-in, so the test waits for connect to grey out before
    // it checks the others.
    EXPECT_TRUE(RunEventsUntil([&] { return !Enabled("connect"); }));
    EXPECT_TRUE(Enabled("disconnect") && Enabled("channel_title"));

    Click(window_.get(), "disconnect");
    EXPECT_TRUE(RunEventsUntil([&] { return Enabled("connect"); }));
    // After a disconnect, both the disconnect button and the channel title button are greyed
    // again.
    EXPECT_FALSE(Enabled("disconnect") || Enabled("channel_title"));

    // A lost link is reset by the poll, and the buttons follow.
    ConnectAndWait(Server(), "ADMIN", "admin");
    ASSERT_TRUE(RunEventsUntil([&] { return !Enabled("connect"); }));
    // The link is dropped from the recorder's side with no click in the window; only the window's
    // poll can notice it and bring the buttons back.
    emulator_.InjectFault(0, Fault::kDropLink);
    EXPECT_TRUE(RunEventsUntil([&] { return Enabled("connect"); }));
    EXPECT_EQ(LinkState(), kLinkIdle);
}

TEST_F(FirmoraDlgTest, LogInDialogWantsAllThreeFields) {
    // Runs twice: the second opening must show the presets again, although the first opening
    // changed the server field and was then cancelled.
    for (int opening = 0; opening < 2; ++opening) {
        WhenModal([&](QWidget* login) {
            EXPECT_EQ(Field(login, "server")->text(), DlgLogin::kPresetServer);
            EXPECT_EQ(Field(login, "user")->text(), DlgLogin::kPresetUser);
            EXPECT_EQ(Field(login, "password")->text(), "");
            EXPECT_EQ(login->windowTitle(), "Login");
            Field(login, "server")->setText("127.0.0.1:1");
            Click(login, "ok");  // no password
            // OK with an empty password keeps the dialog open and shows the warning box instead.
            EXPECT_TRUE(login->isVisible());
            Click(login, "cancel");
        });
        Click(window_.get(), "connect");
    }
    // One warning for each opening, both with the same text.
    EXPECT_EQ(boxes_.Texts(), QStringList(2, "The password can not more than 6 letters or blank!"));
}

TEST_F(FirmoraDlgTest, EscapeStaysAndExitStopsTheLink) {
    EXPECT_EQ(window_->windowTitle(), "Update Tool");
    EXPECT_TRUE(window_->findChild<QPushButton*>("soft_update")->isHidden());
    ConnectAndWait(Server(), "ADMIN", "admin");
    ASSERT_EQ(LinkState(), kLinkLoggedIn);
    // Escape must not close the main window while a log-in is held.
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    EXPECT_TRUE(window_->isVisible());
    Click(window_.get(), "exit");
    EXPECT_FALSE(window_->isVisible());
    // EXIT returns the link to idle and logs out on the recorder as well.
    EXPECT_EQ(LinkState(), kLinkIdle);
    EXPECT_TRUE(RunEventsUntil([&] { return emulator_.LoggedInUsers(0).empty(); }));
}

// A recorder that takes the connection and never answers holds neither the window nor the
// operator: Disconnect gives the log-in up without a word, EXIT leaves.
TEST_F(FirmoraDlgTest, ALogInWithoutAnswerLeavesDisconnectAndExitWorking) {
    // Each button gets its own silent recorder, which accepts the connection and then sits idle
    // for 60000 ms.
    for (const char* button : {"disconnect", "exit"}) {
        SCOPED_TRACE(button);
        ScriptedRecorder silent([](ScriptedPeer& peer) { peer.Idle(60000); });
        // Measuring starts before the connect, so any stall of the window thread caused by the
        // pending log-in is counted.
        const WindowThreadGap gap;
        Connect("127.0.0.1:" + std::to_string(silent.Port()), "ADMIN", "admin");
        // Waits until the connection has reached the recorder, so the log-in is really pending
        // when the button is pressed.
        ASSERT_TRUE(RunEventsUntil([&] { return silent.Connections() == 1; }));
        QElapsedTimer since_click;
        since_click.start();
        Click(window_.get(), button);
        if (std::string(button) == "exit") {
            EXPECT_TRUE(RunEventsUntil([&] { return !window_->isVisible(); }));
        } else {
            EXPECT_TRUE(RunEventsUntil([&] { return Enabled("connect"); }));
            EXPECT_TRUE(window_->isVisible());
        }
        EXPECT_EQ(LinkState(), kLinkIdle);
        // Giving up this way shows no message box; if one appears, its texts are printed with the
        // failure.
        EXPECT_TRUE(boxes_.Texts().isEmpty()) << boxes_.Texts().join("|").toStdString();
        std::cout << button << " while the log-in waits: window thread held at most "
                  << gap.LongestMs() << " ms, log-in over " << since_click.elapsed()
                  << " ms after the click\n";
        // The window thread must never be held for a whole second, even though the recorder stays
        // silent for a minute.
        EXPECT_LT(gap.LongestMs(), 1000);
    }
}
