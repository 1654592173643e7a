#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "launcher/app/StartDlg.h"
#include "launcher/app/tests/StandInProgram.h"
#include "tests/support/MessageBoxAnswers.h"
#include "tests/support/QtWaits.h"
#include "tests/support/TestFolder.h"

namespace fs = std::filesystem;

namespace {

// The two tables run in parallel: the button at index i starts the program at index i, so index 1,
// "live_view", starts Oculan.
const char* const kPrograms[] = {"PlayBack", "Oculan", "Rewinda", "Firmora"};
const char* const kButtons[] = {"player", "live_view", "remote_playback", "update_tool"};

// A launcher's folder with the built tree's language files and skin4.
class StartDlgTest : public ::testing::Test {
protected:
    // Symlinks let the dialog read the built language and skin files in place, and the config
    // folder must exist before Show can write config.ini into it.
    StartDlgTest() {
        const fs::path built = fs::path(SUITE_TREE_DIR) / "ClientSoftware";
        fs::create_directories(Client());
        fs::create_directories(folder_.Path() / "config");
        fs::create_directory_symlink(built / "language", Client() / "language");
        fs::create_directory_symlink(built / "skin4", Client() / "skin4");
    }

    fs::path Client() const { return folder_.Path() / "ClientSoftware"; }

    // config.ini is written before the dialog is built, so OnInitDialog sees it; the empty default
    // gives an empty file. The wait for exposure lets later clicks and keys reach a shown window.
    std::unique_ptr<CStartDlg> Show(const std::string& settings = "") const {
        std::ofstream(folder_.Path() / "config" / "config.ini") << settings;
        auto dialog = std::make_unique<CStartDlg>(folder_.Path().string());
        dialog->OnInitDialog();
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    // Looks controls up by object name; a missing name gives nullptr.
    static QWidget* Control(const CStartDlg& dialog, const char* name) {
        return dialog.findChild<QWidget*>(QString::fromLatin1(name));
    }

    TestFolder folder_;
};

}  // namespace

// A program that is missing is named, and the launcher stays for another choice.
TEST_F(StartDlgTest, ProgramButtonsStartTheirProgramWithoutArgumentsAndCloseTheLauncher) {
    struct Case {
        int button;
        bool installed;
        const char* said;  // when it is missing
    };
    // The missing-program cases come last; each removes all four programs and expects one box with
    // the program's full path in place of %1.
    const Case cases[] = {{0, true, ""},
                          {1, true, ""},
                          {2, true, ""},
                          {3, true, ""},
                          {1, false, "Cannot start Live View: %1 is missing or cannot run."},
                          {0, false, "Cannot start QMX Player: %1 is missing or cannot run."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(kButtons[c.button]);
        for (const char* program : kPrograms) {
            // Clears the .started file an earlier case may have left, so only this case's run can
            // count.
            fs::remove(Client() / (std::string(program) + ".started"));
            if (c.installed) {
                WriteStandInProgram(Client() / program);
            } else {
                fs::remove(Client() / program);
            }
        }
        MessageBoxAnswers boxes;
        auto dialog = Show();
        QTest::mouseClick(Control(*dialog, kButtons[c.button]), Qt::LeftButton);

        const fs::path started = Client() / kPrograms[c.button];
        if (!c.installed) {
            EXPECT_EQ(boxes.Texts(), QStringList{QString::fromLatin1(c.said).arg(
                                         QString::fromStdString(started.string()))});
            EXPECT_TRUE(dialog->isVisible());
            continue;
        }
        // The launcher closes itself after a start, which needs the event loop to run.
        EXPECT_TRUE(RunEventsUntil([&] { return !dialog->isVisible(); }));
        EXPECT_TRUE(boxes.Texts().isEmpty());
        // No other top-level window, such as a message box, may be left showing.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            EXPECT_FALSE(window->isVisible()) << window->metaObject()->className();
        }
        EXPECT_TRUE(RunEventsUntil([&] { return !StandInRecord(started).empty(); }));
        EXPECT_EQ(StandInRecord(started), "0\n");
        for (const char* program : kPrograms) {
            // Comparing the pointers is enough, as both come from kPrograms.
            if (program != kPrograms[c.button]) {
                EXPECT_EQ(StandInRecord(Client() / program), "") << program;
            }
        }
    }
}

TEST_F(StartDlgTest, EscAndEnterLeaveTheWindowOpenMinimiseKeepsItCloseEndsIt) {
    auto dialog = Show();
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    QWidget* live_view = Control(*dialog, "live_view");
    live_view->setFocus();
    // Each key goes both to the dialog and to the focused live_view button, covering either path a
    // key press can take.
    for (QWidget* target : {static_cast<QWidget*>(dialog.get()), live_view}) {
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(target, key);
        }
    }
    EXPECT_TRUE(dialog->isVisible());

    QTest::mouseClick(Control(*dialog, "minimize"), Qt::LeftButton);
    EXPECT_TRUE(RunEventsUntil([&] { return dialog->isMinimized(); }));
    EXPECT_EQ(finished.count(), 0);

    QTest::mouseClick(Control(*dialog, "close"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(finished.count(), 1);
}

// An empty tooltips list means the English names are expected; only the exact spelling "chinese"
// gives Chinese tooltips and checks chinese_choice.
TEST_F(StartDlgTest, OnlyChineseSpelledExactlySelectsChineseTexts) {
    struct Case {
        const char* settings;
        const char* tooltips[4];
        const char* choice;
    };
    const char* const english[4] = {"QMX Player", "Live View", "Remote Playback", "Update Tool"};
    const Case cases[] = {
        {"[ServerInfo]\nLanguage=chinese\n",
         {"录像文件播放器", "实时预览", "远程回放", "升级工具"},
         "chinese_choice"},
        {"[ServerInfo]\nLanguage=Chinese\n", {}, "english_choice"},
        {"", {}, "english_choice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        auto dialog = Show(c.settings);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Control(*dialog, kButtons[i])->toolTip().toStdString(),
                      c.tooltips[0] ? c.tooltips[i] : english[i]);
        }
        EXPECT_TRUE(dialog->findChild<QRadioButton*>(c.choice)->isChecked());
    }
}
