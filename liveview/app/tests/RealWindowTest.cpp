// The installed Oculan as its own process in a real X window (a virtual X server), against the
// emulator program: the window as the table lays it out, each camera's picture in its cell.
#include <gtest/gtest.h>

#include <QRegion>
#include <filesystem>
#include <functional>
#include <optional>

#include "liveview/core/store/UserStore.h"
#include "liveview/core/window/LiveViewIds.h"
#include "liveview/core/window/MainWindowLayout.h"
#include "tests/support/TestFolder.h"
#include "tests/support/realwindow/RealWindow.h"
#include "tools/oculan-watch/OculanScreen.h"
#include "tools/oculan-watch/SuiteCopy.h"

namespace {

using namespace live_view_id;
namespace fs = std::filesystem;

// The emulator's pictures of a CIF camera, 576 lines.
constexpr int kPictureWidth = 352;
constexpr int kPictureHeight = 288;
constexpr int kRecorders = 4;
constexpr int kAllDvrLayout = 64;
// The device view hides the layouts of the all-devices view.
const std::vector<int> kAllDvrLayouts = {kWindow25, kWindow36, kWindow64, kWindow144, kWindow256};
const QPoint kRootItem(810 + 40, 280 + 10);

// Camera c of device d, as the all-devices view's cell placed for it.
int CellOfCamera(int device, int channel) { return channel * kRecorders + device; }

// The store's window map: all 64 cameras, each recorder's spread over every fourth cell.
bool PlaceEveryCamera(const fs::path& store_path) {
    CUserStore store(store_path.string());
    UserStoreContent content;
    if (!IsLoaded(store.Load(content))) return false;
    for (int d = 0; d < kRecorders; ++d) {
        for (int c = 0; c < 16; ++c)
            content.window_map[CellOfCamera(d, c)] = MakeChannelKey(d, c);
    }
    return store.Save(content) == 1;
}

std::vector<int> Joined(std::vector<int> ids, const std::vector<int>& more) {
    ids.insert(ids.end(), more.begin(), more.end());
    return ids;
}

QPoint Middle(int id) {
    const MainWindowControl& c = *FindMainWindowControl(id);
    return {c.x + c.width / 2, c.y + c.height / 2};
}

std::array<QImage, 4> TreeIcons(const fs::path& client) {
    std::array<QImage, 4> icons;
    const int ids[] = {138, 139, 140, 162};
    for (int i = 0; i < 4; ++i) {
        icons[i] =
            QImage(QString::fromStdString(
                       (client / "res" / ("icon" + std::to_string(ids[i]) + ".png")).string()))
                .convertToFormat(QImage::Format_ARGB32);
    }
    return icons;
}

// Pixels of the window, outside the grid and the buttons the pointer rested on, that differ.
int ChangedOutsideTheGrid(const QImage& before, const QImage& after) {
    QRegion compared(QRect(0, 0, 1024, 735));
    for (int id : {kGrid, kConnect, kFullWindow}) {
        const MainWindowControl& c = *FindMainWindowControl(id);
        compared -= QRect(c.x, c.y, c.width, c.height);
    }
    int changed = 0;
    for (const QRect& area : compared) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (before.pixel(x, y) != after.pixel(x, y)) ++changed;
            }
        }
    }
    return changed;
}

void ExpectFullWindowLeavesNothingOutsideTheGrid(XvfbServer& xvfb, const QRect& window,
                                                 const QImage& before) {
    Click(xvfb.Display(), window.topLeft() + Middle(kFullWindow));
    const QRect screen_rect(0, 0, 1280, 1024);
    std::vector<QRect> full_cells;
    for (int i = 0; i < 16; ++i) {
        const int w = screen_rect.width() / 4;
        const int h = screen_rect.height() / 4;
        full_cells.emplace_back((i % 4) * w + 2, (i / 4) * h + 14, w - 4, h - 16);
    }
    const auto every_camera_in = [&](const std::vector<QRect>& cells) {
        return PollUntil([&] {
            const QImage screen = GrabScreen(xvfb.Display());
            for (int i = 0; i < 16; ++i) {
                if (ChannelOfPicture(screen, cells[i]) != i) return false;
            }
            return true;
        });
    };
    EXPECT_TRUE(every_camera_in(full_cells)) << "full window never showed every camera";
    SaveScreenshot(GrabScreen(xvfb.Display()), "oculan-full-window");

    PressKey(xvfb.Display(), "Escape");
    std::optional<QRect> back;
    ASSERT_TRUE(PollUntil([&] {
        back = FindWindow(xvfb.Display(), "Oculan");
        return back && back->size() == QSize(1024, 735);
    }));
    EXPECT_TRUE(every_camera_in(GridVideoRects(back->topLeft(), 16)))
        << "the cameras never came back into the grid";
    const QImage after = GrabScreen(xvfb.Display(), *back);
    SaveScreenshot(after, "oculan-after-full-window");
    EXPECT_EQ(ChangedOutsideTheGrid(before, after), 0);
}

}  // namespace

TEST(OculanRealWindow, ShowsEveryControlInPlaceAndEachCameraInItsCell) {
    std::string recorders = "[emulator]\nrecorders = 4\nsandbox = ${FOLDER}/sandbox\n";
    for (int r = 1; r <= kRecorders; ++r) {
        recorders += "[recorder" + std::to_string(r) +
                     "]\nport = 0\ntype = 1016\ncodec = h264\nsize = 2\nusers = ADMIN:admin:2\n";
    }
    EmulatorProgram emulator(recorders);
    ASSERT_TRUE(emulator.Ok()) << emulator.Output();
    TestFolder folder;
    const fs::path program = CopyInstalledOculan(SUITE_TREE_DIR "/ClientSoftware", folder.Path());
    ASSERT_FALSE(program.empty());
    std::vector<std::string> devices;
    for (int r = 0; r < kRecorders; ++r) {
        devices.push_back("127.0.0.1:" + std::to_string(emulator.Port(r)) + ",ADMIN,admin,Front" +
                          std::to_string(r + 1));
    }
    ASSERT_TRUE(WriteDeviceStore(folder.Path(), devices));
    ASSERT_TRUE(PlaceEveryCamera(folder.Path() / "uss.dat"));
    const QString skins = QString::fromStdString((program.parent_path() / "skin1").string());

    XvfbServer xvfb(1280, 1024);
    ASSERT_TRUE(xvfb.Ok());
    ChildProcess oculan(program.string(), {},
                        {{"DISPLAY", xvfb.Display()}, {"QT_QPA_PLATFORM", "xcb"}});
    std::optional<QRect> window;
    ASSERT_TRUE(PollUntil([&] {
        return (window = FindWindow(xvfb.Display(), "Oculan")).has_value();
    })) << oculan.Output();
    EXPECT_EQ(*window, QRect(0, 0, 1024, 738));

    // Idle: once the button timer ran, every shown button wears its art where the table says.
    std::vector<int> misplaced;
    EXPECT_TRUE(PollUntil([&] {
        // Device 0 is selected, not yet linked: its pad lies under the cover plate.
        misplaced = MisplacedButtons(
            GrabScreen(xvfb.Display()), window->topLeft(), skins,
            Joined({kDisconnect, kStopRec, kUp, kLeft, kRight, kDown, kEnter, kIrisOpen, kIrisClose,
                    kFocusNear, kFocusFar, kZoomIn, kZoomOut, kAuto},
                   kAllDvrLayouts));
        return misplaced.empty();
    })) << "first misplaced: "
        << misplaced.front();
    SaveScreenshot(GrabScreen(xvfb.Display(), *window), "oculan-idle");

    Click(xvfb.Display(), window->topLeft() + Middle(kConnect));
    const std::vector<QRect> cells = GridVideoRects(window->topLeft(), 16);
    QImage screen;
    ASSERT_TRUE(PollUntil([&] {
        screen = GrabScreen(xvfb.Display());
        for (int i = 0; i < 16; ++i) {
            if (ChannelOfPicture(screen, cells[i]) != i) return false;
        }
        return true;
    })) << "the cameras never all showed; "
        << oculan.Output();
    SaveScreenshot(GrabScreen(xvfb.Display(), *window), "oculan-live");
    for (int i = 0; i < 16; ++i) {
        EXPECT_GT(PictureMatch(screen, cells[i], i, kPictureWidth, kPictureHeight), 0.97)
            << "cell " << i << " does not show camera " << i + 1 << "'s picture";
    }
    // Streaming as the super user: DISCONNECT in CONNECT's place, the tree's green monitor.
    EXPECT_TRUE(PollUntil([&] {
        screen = GrabScreen(xvfb.Display());
        misplaced = MisplacedButtons(screen, window->topLeft(), skins,
                                     Joined({kConnect, kStopRec}, kAllDvrLayouts));
        return misplaced.empty();
    })) << "first misplaced: "
        << misplaced.front();
    EXPECT_EQ(TreeImages(screen, window->topLeft(), TreeIcons(program.parent_path())),
              (std::vector<int>{0, 3, 2, 2, 2}));

    // Full window and back on Esc: every camera fills the screen's cells, and once the window is
    // back nothing drawn meanwhile stays outside the grid (over the pad, along the edges).
    ExpectFullWindowLeavesNothingOutsideTheGrid(xvfb, *window, GrabScreen(xvfb.Display(), *window));

    // The all-devices view: the root's CONNECT links the other devices, and at 64 cells every
    // camera shows in the cell the window map gives it.
    Click(xvfb.Display(), window->topLeft() + kRootItem);
    ASSERT_TRUE(PollUntil([&] {
        return MisplacedButtons(GrabScreen(xvfb.Display()), window->topLeft(), skins,
                                {kDisconnect, kStopRec})
            .empty();
    })) << "the all-devices view's buttons never showed";
    Click(xvfb.Display(), window->topLeft() + Middle(kConnect));
    Click(xvfb.Display(), window->topLeft() + Middle(kWindow64));
    const std::vector<QRect> small_cells = GridVideoRects(window->topLeft(), kAllDvrLayout);
    std::vector<int> wrong;
    const bool all_shown = PollUntil([&] {
        screen = GrabScreen(xvfb.Display());
        wrong.clear();
        for (int d = 0; d < kRecorders; ++d) {
            for (int c = 0; c < 16; ++c) {
                if (ChannelOfPicture(screen, small_cells[CellOfCamera(d, c)]) != c)
                    wrong.push_back(CellOfCamera(d, c));
            }
        }
        return wrong.empty();
    });
    SaveScreenshot(GrabScreen(xvfb.Display(), *window), "oculan-all-devices-64");
    ASSERT_TRUE(all_shown) << wrong.size() << " cells without their camera, first " << wrong[0];
    EXPECT_EQ(TreeImages(screen, window->topLeft(), TreeIcons(program.parent_path())),
              (std::vector<int>{0, 3, 3, 3, 3}));

    Click(xvfb.Display(), window->topLeft() + Middle(kExit));
    const std::optional<int> status = oculan.WaitForExit(kPollLimit_ms);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    UserStoreContent stored;
    EXPECT_TRUE(IsLoaded(CUserStore((folder.Path() / "uss.dat").string()).Load(stored)));
    EXPECT_EQ(stored.devices.GetDvrCount(), kRecorders);
    EXPECT_EQ(stored.window_map[CellOfCamera(3, 15)], MakeChannelKey(3, 15));
}

namespace {

// Two recorders of one camera layout each; device 0 of the store is never connected.
struct TwoDeviceSuite {
    EmulatorProgram emulator{
        "[emulator]\nrecorders = 2\nsandbox = ${FOLDER}/sandbox\n"
        "[recorder1]\nport = 0\ntype = 1016\ncodec = h264\nsize = 2\nusers = ADMIN:admin:2\n"
        "[recorder2]\nport = 0\ntype = 1016\ncodec = h264\nsize = 2\nusers = ADMIN:admin:2\n"};
    TestFolder folder;
    fs::path program;
    fs::path records;

    // The store: "Idle" (device 0) and "Front2" (device 1); camera c of device 1 in cell c, of
    // device 0 in cell 16 + c; recordings go to records/.
    bool Write() {
        if (!emulator.Ok()) return false;
        program = CopyInstalledOculan(SUITE_TREE_DIR "/ClientSoftware", folder.Path());
        if (program.empty()) return false;
        records = folder.Path() / "records";
        fs::create_directories(records);
        std::vector<std::string> devices;
        for (const char* name : {"Idle", "Front2"}) {
            devices.push_back("127.0.0.1:" + std::to_string(emulator.Port(devices.size())) +
                              ",ADMIN,admin," + name);
        }
        if (!WriteDeviceStore(folder.Path(), devices)) return false;
        CUserStore store(StorePath().string());
        UserStoreContent content;
        if (!IsLoaded(store.Load(content))) return false;
        content.record_directory = records.string();
        for (int c = 0; c < 16; ++c) {
            content.window_map[c] = MakeChannelKey(1, c);
            content.window_map[16 + c] = MakeChannelKey(0, c);
        }
        return store.Save(content) == 1;
    }
    fs::path StorePath() const { return folder.Path() / "uss.dat"; }
};

// The buttons a window without a linked device hides.
std::vector<int> IdleHidden() {
    return Joined({kDisconnect, kStopRec, kUp, kLeft, kRight, kDown, kEnter, kIrisOpen, kIrisClose,
                   kFocusNear, kFocusFar, kZoomIn, kZoomOut, kAuto},
                  kAllDvrLayouts);
}

ChildProcess::Environment OnScreen(const XvfbServer& xvfb) {
    return {{"DISPLAY", xvfb.Display()}, {"QT_QPA_PLATFORM", "xcb"}};
}

std::optional<QRect> WaitForMainWindow(const XvfbServer& xvfb) {
    std::optional<QRect> window;
    PollUntil([&] {
        window = FindWindow(xvfb.Display(), "Oculan");
        return window && window->size() == QSize(1024, 738);
    });
    return window;
}

// The size of the one recording pair's data file, or -1 while there is not exactly one.
std::intmax_t RecordedBytes(const fs::path& records) {
    std::vector<fs::path> data;
    for (const auto& entry : fs::directory_iterator(records)) {
        if (entry.path().extension() == ".qmd") data.push_back(entry.path());
    }
    return data.size() == 1 ? static_cast<std::intmax_t>(fs::file_size(data.front())) : -1;
}

// Waits until camera c of the shown device is in cell c, for all 16.
bool EveryCameraIn(const XvfbServer& xvfb, const std::vector<QRect>& cells) {
    return PollUntil([&] {
        const QImage screen = GrabScreen(xvfb.Display());
        for (int i = 0; i < 16; ++i) {
            if (ChannelOfPicture(screen, cells[static_cast<std::size_t>(i)]) != i) return false;
        }
        return true;
    });
}

// A 16-camera recorder of the emulator, as the super user's.
std::string OneRecorder() {
    return "[emulator]\nrecorders = 1\nsandbox = ${FOLDER}/sandbox\n[recorder1]\nport = 0\n"
           "type = 1016\ncodec = h264\nsize = 2\nusers = ADMIN:admin:2\n";
}

// The cells of the 16-cell layout that show no picture.
bool EveryCellEmpty(const QImage& screen, const std::vector<QRect>& cells) {
    for (const QRect& cell : cells) {
        if (ChannelOfPicture(screen, cell) >= 0) return false;
    }
    return true;
}

}  // namespace

// DEL of a device never connected, while the device after it streams and records: that device
// keeps its link, its pictures, its recording pair and its cells of the all-devices view.
TEST(OculanRealWindow, DeletingAnIdleDeviceKeepsTheStreamingRecordingOne) {
    TwoDeviceSuite suite;
    ASSERT_TRUE(suite.Write()) << suite.emulator.Output();
    XvfbServer xvfb(1280, 1024);
    ASSERT_TRUE(xvfb.Ok());
    ChildProcess oculan(suite.program.string(), {}, OnScreen(xvfb));
    const std::optional<QRect> window = WaitForMainWindow(xvfb);
    ASSERT_TRUE(window) << oculan.Output();
    const QPoint at = window->topLeft();
    const auto icons = TreeIcons(suite.program.parent_path());
    std::vector<QPoint> items;
    ASSERT_TRUE(PollUntil(
        [&] { return TreeImages(GrabScreen(xvfb.Display()), at, icons, &items).size() == 3; }));

    const QString skins = QString::fromStdString((suite.program.parent_path() / "skin1").string());
    // CONNECT once the button timer has run.
    ASSERT_TRUE(PollUntil([&] {
        return MisplacedButtons(GrabScreen(xvfb.Display()), at, skins, IdleHidden()).empty();
    }));
    Click(xvfb.Display(), items[2]);
    Click(xvfb.Display(), at + Middle(kConnect));
    const std::vector<QRect> cells = GridVideoRects(at, 16);
    ASSERT_TRUE(EveryCameraIn(xvfb, cells)) << "Front2's cameras never showed";
    // REC once the button timer has the device streaming: DISCONNECT in CONNECT's place.
    ASSERT_TRUE(PollUntil([&] {
        return MisplacedButtons(GrabScreen(xvfb.Display()), at, skins,
                                Joined({kConnect, kStopRec}, kAllDvrLayouts))
            .empty();
    }));
    Click(xvfb.Display(), at + Middle(kRec));
    ASSERT_TRUE(PollUntil([&] { return RecordedBytes(suite.records) > 0; }))
        << "no recording began";

    Click(xvfb.Display(), items[1]);
    Click(xvfb.Display(), at + Middle(kDelete));
    std::optional<QRect> ask;
    ASSERT_TRUE(
        PollUntil([&] { return (ask = FindWindow(xvfb.Display(), "INFOMATION")).has_value(); }));
    SaveScreenshot(GrabScreen(xvfb.Display(), ask->united(*window)), "oculan-delete-ask");
    Click(xvfb.Display(), ask->topLeft() + QPoint(ask->width() / 2, 20));
    PressKey(xvfb.Display(), "Return");  // Yes
    ASSERT_TRUE(PollUntil([&] { return !FindWindow(xvfb.Display(), "INFOMATION"); }));

    // After device 0 the view is every device's: Front2's cameras in the cells it had.
    const std::intmax_t at_delete = RecordedBytes(suite.records);
    QImage screen;
    ASSERT_TRUE(PollUntil([&] {
        screen = GrabScreen(xvfb.Display());
        return TreeImages(screen, at, icons) == std::vector<int>{0, 3};
    })) << "the tree never showed Front2 linked alone";
    EXPECT_TRUE(EveryCameraIn(xvfb, cells)) << "Front2's cameras left their cells";
    SaveScreenshot(GrabScreen(xvfb.Display(), *window), "oculan-after-delete");
    EXPECT_TRUE(PollUntil([&] { return RecordedBytes(suite.records) > at_delete; }))
        << "the recording stopped or began a second pair";

    Click(xvfb.Display(), at + Middle(kExit));
    ASSERT_EQ(oculan.WaitForExit(kPollLimit_ms), 0);
    UserStoreContent stored;
    ASSERT_TRUE(IsLoaded(CUserStore(suite.StorePath().string()).Load(stored)));
    ASSERT_EQ(stored.devices.GetDvrCount(), 1);
    EXPECT_EQ(stored.devices.Entry(0).settings.show_name, "Front2");
    EXPECT_EQ(stored.window_map[15], MakeChannelKey(0, 15));
    EXPECT_EQ(stored.window_map[16], CWindowMap::kNoChannel);
}

// A second live view started on the same store says so in a box and ends; the first keeps the
// device added in it when it closes.
TEST(OculanRealWindow, ASecondLiveViewOnTheStoreSaysSoAndEnds) {
    TwoDeviceSuite suite;
    ASSERT_TRUE(suite.Write()) << suite.emulator.Output();
    XvfbServer xvfb(1280, 1024);
    ASSERT_TRUE(xvfb.Ok());
    ChildProcess first(suite.program.string(), {}, OnScreen(xvfb));
    const std::optional<QRect> window = WaitForMainWindow(xvfb);
    ASSERT_TRUE(window) << first.Output();
    const QPoint at = window->topLeft();

    ChildProcess second(suite.program.string(), {}, OnScreen(xvfb));
    std::optional<QRect> box;
    ASSERT_TRUE(PollUntil([&] {
        for (const QRect& found : FindWindows(xvfb.Display(), "Oculan")) {
            if (found.size() != QSize(1024, 738)) box = found;
        }
        return box.has_value();
    })) << "the second live view showed no box; "
        << second.Output();
    SaveScreenshot(GrabScreen(xvfb.Display(), box->united(*window)), "oculan-second-start");
    Click(xvfb.Display(), box->topLeft() + QPoint(box->width() / 2, 20));
    PressKey(xvfb.Display(), "Return");
    EXPECT_EQ(second.WaitForExit(kPollLimit_ms), 1) << second.Output();

    // ADD once the button timer has run; the dialog, not the button's tooltip of that name.
    const QString skins = QString::fromStdString((suite.program.parent_path() / "skin1").string());
    ASSERT_TRUE(PollUntil([&] {
        return MisplacedButtons(GrabScreen(xvfb.Display()), at, skins, IdleHidden()).empty();
    }));
    std::optional<QRect> add;
    ASSERT_TRUE(PollUntil([&] {
        for (const QRect& found : FindWindows(xvfb.Display(), "Add")) {
            if (found.width() > 200) add = found;
        }
        if (!add) Click(xvfb.Display(), at + Middle(kAdd));
        return add.has_value();
    })) << first.Output();
    // Drawn (its light ground over the dark grid) before it takes input.
    ASSERT_TRUE(PollUntil([&] {
        return qGray(GrabScreen(xvfb.Display(), *add).pixel(4, 4)) > 160;
    })) << "the Add dialog never showed";
    Click(xvfb.Display(), add->topLeft() + QPoint(100, 97));  // the password
    TypeText(xvfb.Display(), "pw");
    SaveScreenshot(GrabScreen(xvfb.Display(), add->united(*window)), "oculan-add-beside-store");
    PressKey(xvfb.Display(), "Return");
    const auto icons = TreeIcons(suite.program.parent_path());
    EXPECT_TRUE(PollUntil([&] {
        return TreeImages(GrabScreen(xvfb.Display()), at, icons).size() == 4;
    })) << "the added device never showed in the tree";

    Click(xvfb.Display(), at + Middle(kExit));
    ASSERT_EQ(first.WaitForExit(kPollLimit_ms), 0);
    UserStoreContent stored;
    ASSERT_TRUE(IsLoaded(CUserStore(suite.StorePath().string()).Load(stored)));
    EXPECT_EQ(stored.devices.GetDvrCount(), 3);
    EXPECT_EQ(stored.devices.Entry(2).settings.password, "pw");
}

TEST(OculanRealWindow, ConnectsTheInstantItShowsAndEmptiesTheCellsOfALostLink) {
    EmulatorProgram emulator(OneRecorder());
    ASSERT_TRUE(emulator.Ok()) << emulator.Output();
    TestFolder folder;
    const fs::path program = CopyInstalledOculan(SUITE_TREE_DIR "/ClientSoftware", folder.Path());
    ASSERT_FALSE(program.empty());
    ASSERT_TRUE(WriteDeviceStore(
        folder.Path(), {"127.0.0.1:" + std::to_string(emulator.Port(0)) + ",ADMIN,admin,Gate"}));

    XvfbServer xvfb(1280, 1024);
    ASSERT_TRUE(xvfb.Ok());
    ChildProcess oculan(program.string(), {}, OnScreen(xvfb));
    const std::optional<QRect> window = WaitForMainWindow(xvfb);
    ASSERT_TRUE(window) << oculan.Output();
    // The operator's click the instant the window shows.
    Click(xvfb.Display(), window->topLeft() + Middle(kConnect));
    const std::vector<QRect> cells = GridVideoRects(window->topLeft(), 16);
    ASSERT_TRUE(EveryCameraIn(xvfb, cells))
        << "CONNECT at the window's first showing did not connect; " << oculan.Output();

    // The recorder is pulled: no cell goes on showing its last picture as if it were live.
    emulator.Stop();
    // The box that says so is put away first, as the operator would.
    ASSERT_TRUE(PollUntil([&] { return FindWindow(xvfb.Display(), "Net Error").has_value(); }));
    // Until the box has the keyboard, Return goes to the main window, which ignores it.
    ASSERT_TRUE(PollUntil([&] {
        PressKey(xvfb.Display(), "Return");
        return PollUntil([&] { return !FindWindow(xvfb.Display(), "Net Error").has_value(); },
                         2000);
    }));
    const bool emptied =
        PollUntil([&] { return EveryCellEmpty(GrabScreen(xvfb.Display()), cells); });
    SaveScreenshot(GrabScreen(xvfb.Display(), *window), "oculan-lost-link");
    EXPECT_TRUE(emptied) << "the lost recorder's cells kept their pictures";

    Click(xvfb.Display(), window->topLeft() + Middle(kExit));
    const std::optional<int> status = oculan.WaitForExit(kPollLimit_ms);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
}

TEST(OculanRealWindow, AChineseDisplayNameIsKeptWholeAcrossExitAndStart) {
    // 19 characters: 57 bytes of UTF-8, 38 in the code page the store keeps them in.
    const std::string name =
        "\u4e1c\u533a\u505c\u8f66\u573a\u5317\u95e8\u4e00\u53f7\u6444\u50cf\u673a\u5f55\u50cf"
        "\u673a\u4e3b\u673a\u7ec4\u7532";
    TestFolder folder;
    const fs::path program = CopyInstalledOculan(SUITE_TREE_DIR "/ClientSoftware", folder.Path());
    ASSERT_FALSE(program.empty());
    {
        UserStoreContent content;
        content.devices.AddDvr("127.0.0.1:6802", "6802", "ADMIN", "admin", "Gate");
        ASSERT_EQ(CUserStore((folder.Path() / "uss.dat").string()).Save(content), 1);
    }
    XvfbServer xvfb(1280, 1024);
    ASSERT_TRUE(xvfb.Ok());
    const auto stored_name = [&]() -> std::string {
        UserStoreContent stored;
        if (!IsLoaded(CUserStore((folder.Path() / "uss.dat").string()).Load(stored))) return "";
        _DVR_SETTINGS_ settings;
        stored.devices.GetDvr(0, settings);
        return settings.show_name;
    };
    // Runs Oculan until EXIT, doing `act` on its window first.
    const auto run = [&](const std::function<void(const QRect&)>& act, const QString& shot) {
        ChildProcess oculan(program.string(), {}, OnScreen(xvfb));
        const std::optional<QRect> window = WaitForMainWindow(xvfb);
        ASSERT_TRUE(window) << oculan.Output();
        act(*window);
        // Painted, and no dialog over the grid.
        EXPECT_TRUE(PollUntil([&] {
            const QImage screen = GrabScreen(xvfb.Display(), *window);
            return screen.pixel(900, 400) != qRgb(0, 0, 0) && qGray(screen.pixel(600, 420)) < 100;
        }));
        SaveScreenshot(GrabScreen(xvfb.Display(), *window), shot);
        Click(xvfb.Display(), window->topLeft() + Middle(kExit));
        const std::optional<int> status = oculan.WaitForExit(kPollLimit_ms);
        ASSERT_TRUE(status.has_value()) << oculan.Output();
        EXPECT_EQ(*status, 0);
    };

    run(
        [&](const QRect& window) {
            Click(xvfb.Display(), window.topLeft() + Middle(kSet));
            std::optional<QRect> set;
            ASSERT_TRUE(
                PollUntil([&] { return (set = FindWindow(xvfb.Display(), "SET")).has_value(); }));
            // Painted, so ready for the keyboard: its light ground shows.
            ASSERT_TRUE(PollUntil(
                [&] { return qGray(GrabScreen(xvfb.Display(), *set).pixel(5, 5)) > 150; }));
            // The display name's edit, its old text replaced.
            Click(xvfb.Display(), set->topLeft() + QPoint(90 + 200, 123 + 10));
            PressKey(xvfb.Display(), "End");
            for (int i = 0; i < 4; ++i)
                PressKey(xvfb.Display(), "BackSpace");
            TypeUnicodeText(xvfb.Display(), name);
            Click(xvfb.Display(), set->topLeft() + QPoint(180 + 35, 243 + 10));
            ASSERT_TRUE(PollUntil([&] { return !FindWindow(xvfb.Display(), "SET").has_value(); }))
                << "the name was refused";
        },
        "oculan-chinese-name-set");
    EXPECT_EQ(stored_name(), name);
    // Read back at start, written again at EXIT, whole.
    run([](const QRect&) {}, "oculan-chinese-name-restarted");
    EXPECT_EQ(stored_name(), name);
}
