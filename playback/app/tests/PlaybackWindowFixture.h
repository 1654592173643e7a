/*
 * A Google Test fixture that runs the playback window over a program folder of its own, against a
 * recorder emulator on loopback. The constructor builds the folder, StartRecorder starts the
 * emulator in the sandbox, Open writes the settings file and shows the window, and LogIn drives
 * the log-in dialog to the emulator's port. StartRecorder must come before LogIn, which reads that
 * port. Open must come before LogIn, Shown and LinkState, which all dereference window_.
 */
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>

#include "common/ui/widgets/SkinButton.h"
#include "playback/app/CPlaybackDlg.h"
#include "playback/core/window/PlaybackLayout.h"
#include "tests/support/MessageBoxAnswers.h"
#include "tests/support/QtWaits.h"
#include "tests/support/TestFolder.h"
#include "tools/recorder-emulator/RecorderEmulator.h"

// The playback window over a program folder of its own (the installed skins, thumbs and
// language files, a fresh settings file) with a recorder of the emulator on loopback.
class PlaybackWindowTest : public ::testing::Test {
protected:
    static constexpr int64_t kFirstDay = 14482;  // 26 August 2009
    static constexpr int64_t kDay = 14484;       // 28 August 2009

    PlaybackWindowTest() {
        namespace fs = std::filesystem;
        // Folders and overlays are linked, not copied. The config folder itself is made real, so
        // the config.ini that Open writes stays in this test's folder and does not land in the
        // shared tree.
        const fs::path tree = SUITE_TREE_DIR "/ClientSoftware";
        for (const char* folder : {"skin3", "res", "language"}) {
            fs::create_directory_symlink(tree / folder, program_.Path() / folder);
        }
        fs::create_directories(program_.Path() / "config");
        for (const char* overlay : {"channel.yuv", "cif_8_channel.yuv"}) {
            fs::create_symlink(tree / "config" / overlay, program_.Path() / "config" / overlay);
        }
    }
    ~PlaybackWindowTest() override {
        // The window is destroyed first, while the emulator it talks to is still running.
        window_.reset();
        emulator_.Stop();
    }

    // Cameras 1 to 4 of a recorder that recorded 26 to 28 August 2009.
    static RecorderConfig Recorder() {
        RecorderConfig config = DefaultRecorderConfig(4, kDay);
        config.loop_frames = 5;
        // Each entry's first two values are seconds of the day: 8 * 3600 = 28800 is 08:00, and 10
        // * 3600 + 1800 is 10:30.
        config.day_schedule = {{8 * 3600, 12 * 3600, 0x1},
                               {10 * 3600, 10 * 3600 + 1800, 0x2},
                               {13 * 3600, 18 * 3600, 0x5}};
        config.first_record_day = kFirstDay;
        config.last_record_day = kDay;
        return config;
    }

    void StartRecorder(RecorderConfig config = Recorder()) {
        std::string error;
        ASSERT_TRUE(emulator_.Start({config}, sandbox_.Path(), &error)) << error;
    }

    void Open(const std::string& language = "english") {
        // This replaces any earlier settings file with one holding only the language key.
        std::ofstream(program_.Path() / "config" / "config.ini")
            << "[ServerInfo]\nLanguage=" << language << "\n";
        window_ = std::make_unique<CPlaybackDlg>(program_.Path().string());
        // OnInitDialog has to succeed before the window is shown.
        ASSERT_TRUE(window_->OnInitDialog());
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    // LOGIN, the dialog filled in and confirmed; a refused log-in is cancelled.
    void LogIn(const std::string& user = "admin", const std::string& password = "admin") {
        const std::string server = "127.0.0.1:" + std::to_string(emulator_.Port(0));
        // The timer queues this for the event loop, so it runs once the LOGIN click below has
        // opened the dialog. A refused log-in leaves the dialog open after Waiting() clears, so it
        // is rejected there to return control.
        QTimer::singleShot(0, window_.get(), [this, server, user, password] {
            DlgPlaybackLogin& dialog = window_->LoginDialog();
            dialog.ServerBox()->setEditText(QString::fromStdString(server));
            dialog.UserEdit()->setText(QString::fromStdString(user));
            dialog.PasswordEdit()->setText(QString::fromStdString(password));
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
            ASSERT_EVENTUALLY(!dialog.Waiting());
            if (dialog.isVisible()) dialog.reject();
        });
        // Waiting for the search makes later timeline checks see every page the log-in requested.
        QTest::mouseClick(window_->Button(kIdLogin), Qt::LeftButton);
        SearchEnded();
    }
    // The search the log-in or a choice started has asked for all its pages and marked them.
    void SearchEnded() { ASSERT_EVENTUALLY(!window_->Searching()); }

    bool Shown(int id) const { return window_->Button(id)->isVisible(); }
    int LinkState() { return window_->Connection().GetMachineInfe().nLinkState; }

    TestFolder program_{"program"};
    TestFolder sandbox_{"sandbox"};
    MessageBoxAnswers boxes_;
    RecorderEmulator emulator_;
    std::unique_ptr<CPlaybackDlg> window_;
};
