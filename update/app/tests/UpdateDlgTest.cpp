/*
 * Tests the dialog that uploads an update folder to the logged-in emulated recorder. SetUp starts
 * the recorder, logs the fixture's connection in and hands that connection to the dialog before
 * OnInitDialog. Put writes files under the update folder. Upload points the dialog at that folder,
 * presses ok and waits until the dialog is no longer busy. Outcomes are read from the message box
 * texts, the emulator's journal of uploads and shell commands, the accepted signal and the
 * progress label.
 */
#include <QLabel>
#include <QSignalSpy>
#include <fstream>
#include <iostream>

#include "tests/support/QtWaits.h"
#include "tests/support/WindowThreadGap.h"
#include "update/app/UpdateDlg.h"
#include "update/app/tests/FirmoraFixture.h"

namespace {

class UpdateDlgTest : public FirmoraFixture {
protected:
    void SetUp() override {
        StartRecorder(1016);
        LogIn();
        dialog_.SetConnection(&net_);
        dialog_.OnInitDialog();
        dialog_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
    }
    void Put(const std::string& name, std::uintmax_t size_bytes = 3) {
        const std::filesystem::path path = update_ / name;
        std::filesystem::create_directories(path.parent_path());
        // Writes three bytes, then resizes: a smaller size truncates the file, and a larger one
        // pads it with zero bytes.
        std::ofstream(path) << "abc";
        std::filesystem::resize_file(path, size_bytes);
    }
    // Confirm, and wait until the dialog has said how the upload went.
    void Upload() {
        Field(&dialog_, "folder")->setText(QString::fromStdString(update_.string()));
        Click(&dialog_, "ok");
        // Upload sets the folder itself, so every test uploads from update_ whatever the field
        // held before.
        ASSERT_EVENTUALLY(!dialog_.Busy());
    }

    const std::filesystem::path update_ = folder_.Path() / "update";
    // The third argument is kept short here; the test of the wait after success builds its own
    // dialog with 1000 ms, so the greyed wait lasts long enough to be seen.
    UpdateDlg dialog_{Folder(), nullptr, std::chrono::milliseconds(50)};
};

}  // namespace

TEST_F(UpdateDlgTest, UploadsTheFolderThenSaysSo) {
    EXPECT_EQ(Field(&dialog_, "folder")->text(), UpdateDlg::DefaultFolder());
    Put("net_update_start.sh");
    Put("net_update_end.sh");
    Put("bin/app");
    QSignalSpy accepted(&dialog_, &QDialog::accepted);
    Upload();
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(boxes_.Texts(), QStringList{"Update Success!"});
    EXPECT_EQ(emulator_.Journal(0).uploads.size(), 4u);
    // The end script is the last shell command the recorder runs.
    EXPECT_EQ(emulator_.Journal(0).shell_commands.back(), "/mnt/mtd/net_update_end.sh");
}

TEST_F(UpdateDlgTest, RefusalsKeepTheDialogOpen) {
    Put("net_update_start.sh");
    Upload();
    // A folder with only the start script is refused before anything is uploaded.
    EXPECT_TRUE(Uploads().empty());
    Put("net_update_end.sh");
    // (64u << 20) + 1 is 67108865 bytes, one byte past 64 MiB, and the recorder does not take it.
    Put("sub/big.bin", (64u << 20) + 1);
    Upload();
    ASSERT_EQ(boxes_.Texts().size(), 2);
    EXPECT_EQ(boxes_.Texts()[0], "This Directory not have update soft!");
    EXPECT_TRUE(boxes_.Texts()[1].startsWith("Update faild!\n")) << boxes_.Texts()[1].toStdString();
    EXPECT_TRUE(boxes_.Texts()[1].endsWith("\nThe start script has run; the end script has not."))
        << boxes_.Texts()[1].toStdString();
    EXPECT_TRUE(dialog_.isVisible());
    // After a refusal the dialog stays usable: ok is enabled again and the progress label is
    // cleared.
    EXPECT_TRUE(dialog_.findChild<QPushButton*>("ok")->isEnabled());
    EXPECT_EQ(dialog_.findChild<QLabel*>("progress")->text(), "");
    EXPECT_EQ(emulator_.Journal(0).shell_commands.size(), 2u);  // the start script only
}

// The operator is told which file the recorder would not take, whatever the reason.
TEST_F(UpdateDlgTest, AFailedSendNamesItsFile) {
    Put("net_update_start.sh");
    Put("net_update_end.sh");
    const struct {
        const char* name;
        std::uintmax_t size_bytes;
    } cases[] = {{"bin/a\\b.bin", 3}, {"sub/big.bin", (64u << 20) + 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.name, c.size_bytes);
        const qsizetype shown = boxes_.Texts().size();
        Upload();
        ASSERT_EQ(boxes_.Texts().size(), shown + 1);
        const std::string expected = "Update faild!\n" + (update_ / c.name).string() + ": ";
        // rfind from position 0 returning 0 is a test that the message starts with the expected
        // text.
        EXPECT_EQ(boxes_.Texts().back().toStdString().rfind(expected, 0), 0u)
            << boxes_.Texts().back().toStdString();
        // The path shown must be the folder's own path, not a /proc/self/fd path.
        EXPECT_FALSE(boxes_.Texts().back().contains("/proc/self/fd/"));
        // Removes this case's bad file, so the next case's upload does not fail on it first.
        std::filesystem::remove_all((update_ / c.name).parent_path());
    }
}

// The greyed dialog says what it waits for after a successful update, and nothing after.
TEST_F(UpdateDlgTest, TheWaitAfterSuccessSaysWhatItWaitsFor) {
    Put("net_update_start.sh");
    Put("net_update_end.sh");
    UpdateDlg dialog(Folder(), nullptr, std::chrono::milliseconds(1000));
    dialog.SetConnection(&net_);
    dialog.OnInitDialog();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* progress = dialog.findChild<QLabel*>("progress");
    QStringList said_while_greyed;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        // The label is sampled every 20 ms, and only while the dialog is greyed out.
        if (!dialog.isEnabled()) said_while_greyed << progress->text();
    });
    look.start(20);
    Field(&dialog, "folder")->setText(QString::fromStdString(update_.string()));
    Click(&dialog, "ok");
    ASSERT_EVENTUALLY(!dialog.Busy());
    look.stop();
    ASSERT_FALSE(said_while_greyed.isEmpty());
    // Only the first text is checked, because the greyed wait may be sampled many times.
    EXPECT_EQ(said_while_greyed.front(), "Waiting for the DVR to finish the update...");
    EXPECT_EQ(boxes_.Texts(), QStringList{"Update Success!"});
    // Once the wait ends, the label is cleared.
    EXPECT_EQ(progress->text(), "");
}

// After the link is lost the dialog says so instead of failing the upload again.
TEST_F(UpdateDlgTest, ALostLinkIsSaidBeforeAnythingIsSent) {
    Put("net_update_start.sh");
    Put("net_update_end.sh");
    emulator_.InjectFault(0, Fault::kDropLink);
    // The drop must have been seen as a lost link before the reset that follows.
    ASSERT_EVENTUALLY(net_.GetMachineInfe().nLinkState == kLinkLost);
    net_.ResetNetWork();  // as the main window's tick does
    Upload();
    EXPECT_EQ(boxes_.Texts(), QStringList{"The network is disconnected extraordinarily or is "
                                          "disconnected by the server"});
    EXPECT_TRUE(Uploads().empty());
    EXPECT_TRUE(dialog_.isVisible());
}

// The folder caption shows whole, and the folder field shows a path from its start.
TEST_F(UpdateDlgTest, CaptionAndFolderShowWhole) {
    auto* caption = dialog_.findChild<QLabel*>("folder_label");
    EXPECT_EQ(caption->text(), "Update Soft Directory:");
    // If the wrapped caption's height fits within its current height, the whole caption is shown.
    EXPECT_LE(caption->heightForWidth(caption->width()), caption->height());
    QLineEdit* folder = Field(&dialog_, "folder");
    EXPECT_GT(folder->geometry().left(), caption->geometry().right());
    // Cursor position 0 keeps the start of a long path in view.
    EXPECT_EQ(folder->cursorPosition(), 0);
    EXPECT_EQ(folder->toolTip(), UpdateDlg::DefaultFolder());
}

// What was left out is named, and a recorder refusing the scripts is no success.
TEST_F(UpdateDlgTest, TellsWhatWasLeftOutAndARefusedScript) {
    emulator_.Stop();
    net_.StopNetWork();
    // The recorder is restarted so that it refuses shell commands; the old connection is stopped
    // first and a new one is logged in.
    StartRecorder(1016, /*refuse_shell=*/true);
    LogIn();
    Put("net_update_start.sh");
    Put("net_update_end.sh");
    // A link to a directory outside the folder must be listed as not sent rather than followed.
    std::filesystem::create_directory_symlink("/etc", update_ / "etc");
    QSignalSpy accepted(&dialog_, &QDialog::accepted);
    Upload();
    // Two boxes appear: first the list of what was left out, then the failure caused by the
    // refused script.
    EXPECT_EQ(boxes_.Texts(), (QStringList{"Not sent (not regular files of the folder):\n" +
                                               QString::fromStdString((update_ / "etc").string()),
                                           "Update faild!"}));
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_TRUE(dialog_.isVisible());
}

// A recorder slow to take the files holds neither the dialog nor its progress: the files show
// one after the other while they go out.
TEST_F(UpdateDlgTest, TheDialogAnswersAndShowsEachFileWhileTheRecorderTakesItsTime) {
    Put("net_update_start.sh");
    Put("net_update_end.sh");
    // 16u << 20 is 16777216 bytes, large enough that sending it spans several 10 ms ticks of the
    // look.
    Put("bin/app", 16u << 20);  // each takes more than a tick of the look below
    Put("lib/x.so", 16u << 20);
    auto* progress = dialog_.findChild<QLabel*>("progress");
    QStringList shown;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (progress->text().startsWith("Send ") &&
            (shown.isEmpty() || shown.back() != progress->text())) {
            shown << progress->text();
            // Each new "Send" text stalls the recorder for 300 ms, so the next file is still in
            // flight when the look samples the label.
            emulator_.InjectFault(0, Fault::kStall, 300);
        }
    });
    look.start(10);
    const WindowThreadGap gap;
    // The first stall, 1500 ms, holds up the upload from its start, which the window thread must
    // ride out.
    emulator_.InjectFault(0, Fault::kStall, 1500);
    Upload();
    look.stop();
    EXPECT_EQ(boxes_.Texts(), QStringList{"Update Success!"});
    std::cout << "update folder upload: window thread held at most " << gap.LongestMs() << " ms\n";
    EXPECT_LT(gap.LongestMs(), 1000);
    auto sending = [&](const char* name) {
        return "Send " + QString::fromStdString((update_ / name).string()) + " ...,Wait..";
    };
    ASSERT_GE(shown.size(), 3) << shown.join("\n").toStdString();
    // The first three texts show the files in the order they go out: the start script, then
    // bin/app, then lib/x.so.
    EXPECT_EQ(shown.mid(0, 3), (QStringList{sending("net_update_start.sh"), sending("bin/app"),
                                            sending("lib/x.so")}));
    EXPECT_EQ(progress->text(), "");
}
