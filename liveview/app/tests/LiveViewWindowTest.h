/*
 * A gtest fixture builds the live view main window offscreen over a CDvrManager of its own and
 * feeds it a user store written in the test's folder. SetUp fixes the network and lookup timeouts
 * in options_ before anything else. A test then calls StartRecorders, then WriteStore with the
 * emulator addresses from AddressOf, and then Open. The helpers after Open reach into the window's
 * controls, its device tree and the manager. TearDown destroys the window, then the manager, then
 * stops the emulator.
 */
#pragma once

// The main window offscreen over a device manager of its own, with a device store in a folder
// of the test's and recorders of the emulator on loopback.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <memory>
#include <string>
#include <vector>

#include "liveview/app/CLiveViewDlg.h"
#include "liveview/core/store/UserStore.h"
#include "liveview/core/window/LiveViewIds.h"
#include "liveview/manager/DvrManager.h"
#include "platform/waveout/ManualClockWaveOut.h"
#include "tests/support/MessageBoxAnswers.h"
#include "tests/support/TestFolder.h"
#include "tools/recorder-emulator/DayKey.h"
#include "tools/recorder-emulator/RecorderEmulator.h"

// Default program folder for Open, made by joining the SUITE_TREE_DIR macro with the folder name
// at compile time.
inline const std::string kInstalledFolder = SUITE_TREE_DIR "/ClientSoftware";

// One device entry for WriteStore. AddDvr takes no auto_connect or send_audio, so WriteStore sets
// those on the stored settings afterwards. port_text is passed to AddDvr empty unless a test sets
// it.
struct Device {
    std::string address;
    std::string user = "admin";
    std::string password = "admin";
    std::string name;
    int auto_connect = 0;
    int send_audio = 0;
    std::string port_text{};
};

inline RecorderConfig Recorder(int channels = 4) {
    RecorderConfig config = DefaultRecorderConfig(channels, DayNumberOf({2026, 12, 9}));
    config.loop_frames = 8;
    return config;
}

class LiveViewWindowTest : public ::testing::Test {
protected:
    // These options are copied into the manager only when Open constructs it, so they must be set
    // first.
    void SetUp() override {
        options_.net_timeouts.connect_ms = 2000;
        options_.net_timeouts.exchange_ms = 2000;
        options_.net_timeouts.logout_ms = 200;
        options_.lookup_timeouts = {2000, 2000, 2000};
    }

    // The window is built over *manager_, so it goes first. The emulator is stopped only once
    // nothing is left to talk to it.
    void TearDown() override {
        window_.reset();
        manager_.reset();
        emulator_.Stop();
    }

    // A failed start ends only this helper, not the calling test, and the emulator's error text is
    // printed with the failure.
    void StartRecorders(const std::vector<RecorderConfig>& configs) {
        std::string error;
        ASSERT_TRUE(emulator_.Start(configs, folder_.Path() / "sandbox", &error)) << error;
    }

    // Valid only after StartRecorders, since the port is the one the emulator bound for that
    // recorder index.
    std::string AddressOf(size_t recorder) const {
        return "127.0.0.1:" + std::to_string(emulator_.Port(recorder));
    }

    std::string StorePath() const { return (folder_.Path() / "uss.dat").string(); }

    // Every device must be accepted (AddDvr returns 1) and the save must return 1, or the helper
    // fails.
    void WriteStore(const std::vector<Device>& devices, int password_on = 0) {
        UserStoreContent content;
        content.password_on = password_on;
        // REC records here, not into the home folder of whoever runs the tests.
        content.record_directory = folder_.Path().string();
        for (const Device& d : devices) {
            ASSERT_EQ(content.devices.AddDvr(d.address, d.port_text, d.user, d.password, d.name),
                      1);
            _DVR_SETTINGS_ settings;
            // The last entry is taken as the one just added; its settings are read, changed and
            // written back.
            content.devices.GetDvr(content.devices.GetDvrCount() - 1, settings);
            settings.auto_connect = d.auto_connect;
            settings.send_audio = d.send_audio;
            content.devices.UpdateDvr(content.devices.GetDvrCount() - 1, settings);
        }
        ASSERT_EQ(CUserStore(StorePath()).Save(content), 1);
    }

    // A failed load is a non-fatal expectation, so the test goes on with whatever content holds.
    UserStoreContent ReadStore() {
        UserStoreContent content;
        EXPECT_TRUE(IsLoaded(CUserStore(StorePath()).Load(content)));
        return content;
    }

    // The manager is given StorePath(), so a store the test wants must be written before Open. If
    // OnInitDialog leaves the window closed, it is never shown.
    void Open(const std::string& program_folder = kInstalledFolder) {
        manager_ = std::make_unique<CDvrManager>(audio_, StorePath(), options_);
        window_ = std::make_unique<CLiveViewDlg>(*manager_, program_folder);
        ASSERT_TRUE(window_->OnInitDialog());
        if (window_->Closed()) return;
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    QAbstractButton* Button(int id) const {
        return qobject_cast<QAbstractButton*>(window_->Control(id));
    }
    // A click where the operator would: the middle of the round face.
    void Click(int id) const {
        QAbstractButton* button = Button(id);
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    // Devices are the children of the tree's first top-level item, so a root must exist. Item(0)
    // is the first device under it.
    QTreeWidgetItem* Item(int i) const { return window_->Tree()->topLevelItem(0)->child(i); }
    int ItemCount() const { return window_->Tree()->topLevelItem(0)->childCount(); }
    int ItemImage(int i) const { return Item(i)->data(0, Qt::UserRole).toInt(); }
    std::string ItemText(int i) const { return Item(i)->text(0).toStdString(); }
    void Select(int i) const { window_->Tree()->setCurrentItem(Item(i)); }
    int LinkState(int a) const { return manager_->GetMachineInfo(a).nLinkState; }
    // For example, a = 2 checks the timer with id kWatchBase + 2.
    bool Connecting(int a) const {
        return window_->Timers().IsActive(live_view_timer::kWatchBase + a);
    }

    TestFolder folder_;
    DvrManagerOptions options_;
    ManualClockWaveOut audio_;
    RecorderEmulator emulator_;
    MessageBoxAnswers boxes_;
    std::unique_ptr<CDvrManager> manager_;
    std::unique_ptr<CLiveViewDlg> window_;
};
