// Checks the tree the build drew against what each skinned window names and how it shows it.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QString>
#include <vector>

namespace {

// Every path the tests open starts here. SUITE_TREE_DIR has to be a string literal supplied by the
// build, since it is joined to the rest by literal concatenation.
const QString kClient = QStringLiteral(SUITE_TREE_DIR "/ClientSoftware/");

// One row per family of button files: folder and stem name the files, the size is what each file
// must measure, and images is how many numbered files must exist.
struct Named {
    const char* folder;
    const char* stem;
    int width_px, height_px;
    int images;  // 3: the window shows image 1 when the button is disabled
};

// Button sizes as the windows lay their buttons out before skinning them.
const std::vector<Named> kNamed = {
    {"skin1", "up", 30, 25, 3},        {"skin1", "enter", 30, 25, 3},
    {"skin1", "left", 30, 25, 3},      {"skin1", "right", 30, 25, 3},
    {"skin1", "down", 30, 30, 3},      {"skin1", "i+", 45, 25, 3},
    {"skin1", "i-", 45, 25, 3},        {"skin1", "f+", 45, 25, 3},
    {"skin1", "f-", 45, 25, 3},        {"skin1", "z+", 45, 25, 3},
    {"skin1", "z-", 45, 25, 3},        {"skin1", "auto", 45, 25, 4},
    {"skin1", "Hide", 200, 220, 3},    {"skin1", "ADD", 60, 35, 4},
    {"skin1", "DELE", 60, 35, 4},      {"skin1", "connet", 60, 35, 4},
    {"skin1", "disconnet", 60, 35, 4}, {"skin1", "set", 60, 35, 4},
    {"skin1", "localrec", 60, 35, 4},  {"skin1", "localrecstop", 60, 35, 4},
    {"skin1", "4LOW", 56, 46, 4},      {"skin1", "9LOW", 56, 46, 4},
    {"skin1", "16LOW", 56, 46, 4},     {"skin1", "CAPTURE", 60, 35, 4},
    {"skin1", "disk", 60, 35, 4},      {"skin1", "OFF", 60, 35, 4},
    {"skin1", "ON", 60, 35, 4},        {"skin1", "ADMIN", 60, 35, 4},
    {"skin1", "map", 60, 35, 4},       {"skin1", "25LOW", 60, 50, 4},
    {"skin1", "36LOW", 60, 50, 4},     {"skin1", "64LOW", 60, 50, 4},
    {"skin1", "144LOW", 60, 50, 4},    {"skin1", "256LOW", 60, 50, 4},
    {"skin1", "EXIT", 73, 73, 3},      {"skin1", "Min", 24, 24, 3},
    {"skin1", "full", 24, 24, 3},      {"skin1", "close", 24, 24, 3},
    {"skin3", "PLAY", 60, 40, 4},      {"skin3", "play-stop", 60, 40, 4},
    {"skin3", "BACKU", 56, 36, 4},     {"skin3", "OFF", 60, 40, 4},
    {"skin3", "ON", 60, 40, 4},        {"skin3", "SPEED_LOW", 60, 40, 4},
    {"skin3", "SPEED_UP", 60, 40, 4},  {"skin3", "CAPTURE", 60, 40, 4},
    {"skin3", "TIME", 46, 30, 4},      {"skin3", "EXIT", 73, 73, 3},
    {"skin3", "LOGIN", 65, 51, 3},     {"skin3", "LOGOUT", 65, 51, 3},
    {"skin3", "Min", 24, 24, 3},       {"skin3", "close", 24, 24, 3},
    {"skin4", "FILEPLAY", 63, 82, 3},  {"skin4", "LOCAL VIEW", 63, 82, 3},
    {"skin4", "NETPLAY", 63, 82, 3},   {"skin4", "TOVRA", 63, 82, 3},
    {"skin4", "MIN", 25, 25, 3},       {"skin4", "CLOSE", 25, 25, 3},
    {"skin4", "botton", 16, 16, 3},
};

// Builds <tree>/ClientSoftware/<folder>/<stem><state>.bmp. For example, skin1, up and 2 give
// .../skin1/up2.bmp; states count from 1.
QString ImagePath(const Named& named, int state) {
    return kClient + named.folder + '/' + named.stem + QString::number(state) + ".bmp";
}

// A missing or unreadable file is reported as a non-fatal failure and comes back as a null image.
// The caller's own size or pixel checks then fail instead of the test stopping.
QImage Load(const QString& path) {
    QImage image(path);
    EXPECT_FALSE(image.isNull()) << qPrintable(path);
    return image;
}

// Lists every bitmap the tree should hold, in this order: each numbered button image, the three
// backgrounds, then the two slider thumbs. The format test walks this list.
std::vector<QString> AllBitmaps() {
    std::vector<QString> paths;
    for (const Named& named : kNamed) {
        for (int state = 1; state <= named.images; ++state) {
            paths.push_back(ImagePath(named, state));
        }
    }
    for (const char* folder : {"skin1", "skin3", "skin4"}) {
        paths.push_back(kClient + folder + "/BACKGROUND.bmp");
    }
    paths.push_back(kClient + "res/bitmap132.bmp");
    paths.push_back(kClient + "res/bitmap133.bmp");
    return paths;
}

// Files 1 to images must each have the row's size, and file 4 must exist exactly when images is 4.
// A stray fourth file on a three-image button therefore fails too.
TEST(GeneratedSkins, EveryNamedImageHasItsButtonsSizeAndStateCount) {
    for (const Named& named : kNamed) {
        for (int state = 1; state <= named.images; ++state) {
            const QImage image = Load(ImagePath(named, state));
            EXPECT_EQ(image.width(), named.width_px) << qPrintable(ImagePath(named, state));
            EXPECT_EQ(image.height(), named.height_px) << qPrintable(ImagePath(named, state));
        }
        // A three-image button borrows image 1 when disabled; a file 4 would never be shown.
        EXPECT_EQ(QFile::exists(ImagePath(named, 4)), named.images == 4)
            << qPrintable(ImagePath(named, 4));
    }
}

TEST(GeneratedSkins, BackgroundsAreTheSizeOfTheirWindows) {
    EXPECT_EQ(Load(kClient + "skin1/BACKGROUND.bmp").size(), QSize(1024, 738));
    EXPECT_EQ(Load(kClient + "skin3/BACKGROUND.bmp").size(), QSize(1024, 738));
    EXPECT_EQ(Load(kClient + "skin4/BACKGROUND.bmp").size(), QSize(358, 175));
}

TEST(GeneratedSkins, BitmapsAre24BitUncompressedWithoutMappedGreys) {
    for (const QString& path : AllBitmaps()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        // Reads the 14-byte file header and the 40-byte info header of a Windows bitmap. In that
        // layout byte 28 is the low byte of the bit count and byte 30 the low byte of the
        // compression type.
        const QByteArray header = file.read(54);
        ASSERT_EQ(header.size(), 54);
        EXPECT_EQ(header.left(2), QByteArray("BM")) << qPrintable(path);
        EXPECT_EQ(header[28], 24) << qPrintable(path);  // bits per pixel
        EXPECT_EQ(header[30], 0) << qPrintable(path);   // no compression

        // The loaders turn these greys into the desktop's 3-D colours.
        const QImage image = Load(path).convertToFormat(QImage::Format_RGB32);
        // Counts pixels whose red, green and blue are equal at 128, 192 or 223, and any one such
        // pixel fails the file. For example, (192, 192, 192) counts but (192, 192, 193) does not.
        int mapped = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                const int r = qRed(p);
                mapped += r == qGreen(p) && r == qBlue(p) && (r == 128 || r == 192 || r == 223);
            }
        }
        EXPECT_EQ(mapped, 0) << qPrintable(path);
    }
}

// Compares every pair of a button's images, so with four images all six pairs, 1-2 through 3-4,
// must differ somewhere.
TEST(GeneratedSkins, EveryStateLooksDifferent) {
    for (const Named& named : kNamed) {
        std::vector<QImage> states;
        for (int state = 1; state <= named.images; ++state) {
            states.push_back(Load(ImagePath(named, state)));
        }
        for (std::size_t a = 0; a < states.size(); ++a) {
            for (std::size_t b = a + 1; b < states.size(); ++b) {
                EXPECT_NE(states[a], states[b])
                    << named.folder << '/' << named.stem << " states " << a + 1 << ", " << b + 1;
            }
        }
    }
}

// A button shows its image from pixel (2, 2) through the ellipse of its size. The face must
// fill what shows and stop there. (The cover plate shows whole; see below.)
TEST(GeneratedSkins, FacesFillTheEllipseTheWindowShows) {
    // The outside colour is the image's top-right pixel. Four points 3 pixels inside the face's
    // edge, on its middle row and column, must differ from it, and the offset corner (2, 2) must
    // equal it. For a 30 by 25 button, cx is 16 and cy is 13, the points are (5, 13), (26, 13),
    // (16, 5) and (16, 21), and the outside colour is read at (29, 0).
    for (const Named& named : kNamed) {
        // The cover plate is shown whole from its origin, so the offset ellipse does not apply to
        // it.
        if (QString(named.stem) == "Hide") continue;
        const int offset_px = 2;
        const QImage image = Load(ImagePath(named, 1)).convertToFormat(QImage::Format_RGB32);
        const QRgb outside = image.pixel(image.width() - 1, 0);
        const int cx = offset_px + named.width_px / 2 - 1, cy = offset_px + named.height_px / 2 - 1;
        const int inset_px = 3;
        // The right and bottom points take the min with the image's own size, so they stay inside
        // the file even though the shown ellipse starts 2 pixels in.
        const QPoint inside[] = {
            {offset_px + inset_px, cy},
            {std::min(offset_px + named.width_px, named.width_px) - inset_px - 1, cy},
            {cx, offset_px + inset_px},
            {cx, std::min(offset_px + named.height_px, named.height_px) - inset_px - 1}};
        for (const QPoint& p : inside) {
            EXPECT_NE(image.pixel(p), outside)
                << named.folder << '/' << named.stem << " at " << p.x() << ',' << p.y();
        }
        EXPECT_EQ(image.pixel(offset_px, offset_px), outside) << named.folder << '/' << named.stem;
    }
}

// The pad's cover plate lies over the pad's area as one piece with the window: the window's
// background at its edges, and one round well, the pad's, with the padlock in it.
TEST(GeneratedSkins, TheCoverPlateIsTheWindowsPadAreaLocked) {
    const QImage background =
        Load(kClient + "skin1/BACKGROUND.bmp").convertToFormat(QImage::Format_RGB32);
    const QImage plate = Load(kClient + "skin1/Hide1.bmp").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(plate.size(), QSize(200, 220));
    // This is the plate's origin in the background, the same as kCoverPlate's top-left. Each probe
    // point p is compared with the background pixel at + p.
    const QPoint at(803, 44);
    // Edge and margin points away from the well must be copied unchanged from the background, so
    // the plate joins the window without a seam.
    for (const QPoint p : {QPoint(0, 0), QPoint(199, 0), QPoint(5, 150), QPoint(195, 150),
                           QPoint(100, 200), QPoint(0, 219), QPoint(30, 30)}) {
        EXPECT_EQ(plate.pixel(p), background.pixel(at + p)) << p.x() << ',' << p.y();
    }
    // The padlock's body at the well's middle.
    int differ = 0;
    // A 40 by 40 square in the plate's middle holds 1600 pixels. More than 200 of them must differ
    // from the background, which shows that the padlock was drawn over the well.
    for (int y = 40; y < 80; ++y) {
        for (int x = 80; x < 120; ++x)
            differ += plate.pixel(x, y) != background.pixel(at + QPoint(x, y)) ? 1 : 0;
    }
    EXPECT_GT(differ, 200);
}

// Each tree icon must be 16 by 16 with an alpha channel, transparent at its bottom-left pixel (0,
// 15) and opaque at (8, 8).
TEST(GeneratedResources, TreeIconsAreMaskedSixteenPixelIcons) {
    for (const int id : {138, 139, 140, 162}) {
        const QImage icon = Load(kClient + QString("res/icon%1.png").arg(id));
        EXPECT_EQ(icon.size(), QSize(16, 16)) << id;
        EXPECT_TRUE(icon.hasAlphaChannel()) << id;
        EXPECT_EQ(qAlpha(icon.pixel(0, 15)), 0) << id;
        EXPECT_EQ(qAlpha(icon.pixel(8, 8)), 255) << id;
    }
}

// Each program icon must be 48 by 48, transparent at (0, 0) and opaque at (24, 4). Each is also
// compared with every earlier one, so no two of the four may be identical.
TEST(GeneratedResources, ProgramIconsAreRoundAndDistinct) {
    std::vector<QImage> icons;
    for (const char* program : {"Start", "Oculan", "Rewinda", "Firmora"}) {
        const QImage icon = Load(kClient + QString("res/%1.png").arg(program));
        EXPECT_EQ(icon.size(), QSize(48, 48)) << program;
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << program;
        EXPECT_EQ(qAlpha(icon.pixel(24, 4)), 255) << program;
        for (const QImage& other : icons) {
            EXPECT_NE(icon, other) << program;
        }
        icons.push_back(icon);
    }
}

// Each thumb is 25 by 11, and its top-left pixel is the key colour. The other three corners must
// equal the key, while the middle row from x 2 to 22 and the whole column at x 12 must never equal
// it.
TEST(GeneratedResources, SliderThumbsAreKeyedOnTheirFirstPixel) {
    const QImage resting = Load(kClient + "res/bitmap132.bmp");
    const QImage dragged = Load(kClient + "res/bitmap133.bmp");
    EXPECT_NE(resting, dragged);
    for (const QImage& thumb : {resting, dragged}) {
        ASSERT_EQ(thumb.size(), QSize(25, 11));
        const QRgb key = thumb.pixel(0, 0);
        for (const QPoint corner : {QPoint(24, 0), QPoint(0, 10), QPoint(24, 10)}) {
            EXPECT_EQ(thumb.pixel(corner), key);
        }
        // The body is solid: no see-through holes along its middle row and column.
        for (int x = 2; x < 23; ++x) {
            EXPECT_NE(thumb.pixel(x, 5), key) << x;
        }
        for (int y = 0; y < 11; ++y) {
            EXPECT_NE(thumb.pixel(12, y), key) << y;
        }
    }
}

}  // namespace
