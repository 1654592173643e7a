/*
 * Exercises three skinned widgets against real image files and off-screen grabs: CSkinBitmap
 * loading and tiling, CSkinButton state images, face drawing, masks and tooltips, and
 * CSegmentLabel text cutting, colours, fonts and painting. Bitmaps are written into the fixture's
 * folder by WriteBmp and read back by the widget under test, so each expectation checks what the
 * widget drew rather than what it stores. Hover is driven by synthetic mouse-move and leave
 * events, and the test runs events until the button reports hover.
 */
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMouseEvent>
#include <QTest>

#include "common/ui/widgets/SegmentLabel.h"
#include "common/ui/widgets/SkinBitmap.h"
#include "common/ui/widgets/SkinButton.h"
#include "common/ui/widgets/tests/WidgetTestSupport.h"
#include "tests/support/QtWaits.h"

namespace {

// Two marker colours for opposite corners of a tile, so a painted copy can be located by where
// they land.
const QColor kMarkTopLeft(255, 0, 0);
const QColor kMarkBottomRight(0, 0, 255);

// Pixel (x, y) of the image encodes its position, so a drawn pixel tells where it came from.
QImage PositionImage(int width, int height) {
    // RGB32 keeps each written value exact, so a grabbed pixel can be compared against the source
    // with ==.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Red is 6 * x and green is 6 * y. For the 40-pixel images used here the largest is 6 * 39
        // = 234, so every pixel is distinct and each channel fits in a byte.
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 6, y * 6, 77));
    }
    return image;
}

void MoveMouse(QWidget& widget, const QPoint& at) {
    // A move with no button held tells the widget that the pointer arrived at the given local
    // point, which is what sets its hover state.
    QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

void LeaveWidget(QWidget& widget) {
    // A bare Leave event is what clears hover; the pointer itself never moves.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&widget, &leave);
}

}  // namespace

using SkinBitmapTest = SkinFolderTest;

TEST_F(SkinBitmapTest, TilesWholeCopiesFromTheOriginAcrossTheRectanglesExtent) {
    // A 100 x 80 grey tile marked at (0, 0) and (99, 79), so each copy's top-left and bottom-right
    // pixels are recognisable.
    QImage tile = Solid(100, 80, Qt::gray);
    tile.setPixelColor(0, 0, kMarkTopLeft);
    tile.setPixelColor(99, 79, kMarkBottomRight);
    CSkinBitmap background;
    // A nonzero token reads the file and takes its size.
    EXPECT_EQ(background.SetFileName(WriteBmp("BACKGROUND.bmp", tile)), 0);
    ASSERT_EQ(background.LoadFromFile(1), 1);
    EXPECT_EQ(background.Width(), 100);
    EXPECT_EQ(background.Height(), 80);

    QImage target = Solid(320, 260, Qt::black);
    QPainter painter(&target);
    // Copies start at the rectangle's origin and step by the tile size until they pass its extent.
    // A width of 250 needs copies at x = 0, 100 and 200, and a height of 170 needs copies at y =
    // 0, 80 and 160.
    EXPECT_EQ(background.Tile(painter, QRect(0, 0, 250, 170)), 1);
    painter.end();
    for (int y : {0, 80, 160}) {
        for (int x : {0, 100, 200})
            EXPECT_EQ(target.pixelColor(x, y), kMarkTopLeft) << x << "," << y;
    }
    EXPECT_EQ(target.pixelColor(299, 239), kMarkBottomRight);  // the last copy is not cut
    // The copy at x = 200 ends at 299 and the one at y = 160 ends at 239, so nothing is drawn past
    // them even though the target is larger.
    EXPECT_EQ(target.pixelColor(300, 0), QColor(Qt::black));
    EXPECT_EQ(target.pixelColor(0, 240), QColor(Qt::black));
}

TEST_F(SkinBitmapTest, TokenZeroAndMissingFilesLeaveNoImage) {
    CSkinBitmap background;
    background.SetFileName(WriteBmp("a.bmp", Solid(30, 20, Qt::red)));
    // Any nonzero token loads the file. Token 0 still returns 1 but drops the image already held.
    ASSERT_EQ(background.LoadFromFile(7), 1);
    EXPECT_EQ(background.LoadFromFile(0), 1);
    EXPECT_FALSE(background.IsLoaded());

    background.SetFileName(WriteBmp("b.bmp", Solid(12, 10, Qt::blue)));
    ASSERT_EQ(background.LoadFromFile(1), 1);
    EXPECT_EQ(background.Width(), 12);

    // A missing file returns 0 and unloads the image, yet Width keeps the last size read. Tile
    // then draws nothing and returns 0.
    background.SetFileName(Path("missing.bmp"));
    EXPECT_EQ(background.LoadFromFile(1), 0);
    EXPECT_FALSE(background.IsLoaded());
    EXPECT_EQ(background.Width(), 12);  // size of the last image read
    QImage target = Solid(40, 40, Qt::black);
    QPainter painter(&target);
    EXPECT_EQ(background.Tile(painter, target.rect()), 0);
}

using SkinButtonTest = SkinFolderTest;

// Pressed beats disabled, disabled beats hover, and hover beats normal. SetImages takes the images
// in the order normal, pressed, disabled, hover.
TEST_F(SkinButtonTest, StateImageFollowsPressedThenDisabledThenHover) {
    CSkinButton button;
    button.resize(40, 40);
    button.SetImages("n.bmp", "p.bmp", "d.bmp", "h.bmp");
    EXPECT_EQ(button.StateImage(), "n.bmp");
    button.setEnabled(false);
    EXPECT_EQ(button.StateImage(), "d.bmp");
    button.setDown(true);
    EXPECT_EQ(button.StateImage(), "p.bmp");  // pressed wins over disabled
    button.setDown(false);
    button.setEnabled(true);
    MoveMouse(button, QPoint(20, 20));
    // Hover is only set once the event loop has handled the move, so the test waits for it rather
    // than checking at once.
    ASSERT_TRUE(RunEventsUntil([&] { return button.IsHover(); }));
    EXPECT_EQ(button.StateImage(), "h.bmp");
    button.setEnabled(false);
    EXPECT_EQ(button.StateImage(), "d.bmp");  // disabled under the pointer
}

TEST_F(SkinButtonTest, LeavingAndComingBackReArmsHover) {
    CSkinButton button;
    button.resize(40, 40);
    // Two rounds show that a Leave resets hover completely, so a second move sets it again.
    for (int round = 0; round < 2; ++round) {
        MoveMouse(button, QPoint(10, 20));
        ASSERT_TRUE(RunEventsUntil([&] { return button.IsHover(); })) << round;
        LeaveWidget(button);
        EXPECT_FALSE(button.IsHover());
    }
}

TEST_F(SkinButtonTest, FortyPixelImageIsReadFromItsPixelTwoTwo) {
    CSkinButton button;
    button.resize(40, 40);
    const QImage art = PositionImage(40, 40);
    const std::string path = WriteBmp("connet1.bmp", art);
    button.SetImages(path, path, path, path);
    // After PreSubclassWindow the grab shows the image offset, so face pixel (x, y) is image pixel
    // (x + 2, y + 2), checked here at two points.
    button.PreSubclassWindow();
    const QImage face = button.grab().toImage();
    EXPECT_EQ(face.pixel(20, 20), art.pixel(22, 22));
    EXPECT_EQ(face.pixel(5, 20), art.pixel(7, 22));
}

TEST_F(SkinButtonTest, ThreeDGreysTakeTheDesktopColoursAndOtherGreysStay) {
    CSkinButton button;
    button.resize(40, 40);
    // Light grey (192, 192, 192) covers the top three quarters, and darker grey (100, 100, 100)
    // covers row 30 onward.
    QImage art = Solid(40, 40, QColor(192, 192, 192));
    for (int y = 30; y < 40; ++y) {
        for (int x = 0; x < 40; ++x)
            art.setPixel(x, y, qRgb(100, 100, 100));
    }
    const std::string path = WriteBmp("face1.bmp", art);
    button.SetImages(path, path, path, path);
    const QImage face = button.grab().toImage();
    // With tolerance 0, the light grey must be replaced exactly by the palette's Button colour,
    // while the other grey is kept as it is.
    EXPECT_TRUE(Near(face.pixel(20, 10), button.palette().color(QPalette::Button), 0));
    EXPECT_EQ(face.pixel(20, 30), qRgb(100, 100, 100));
}

TEST_F(SkinButtonTest, MissingImagesFallBackToTheNormalImageThenToADrawnFace) {
    CSkinButton button;
    button.resize(40, 40);
    const std::string normal = WriteBmp("cut1.bmp", Solid(40, 40, QColor(200, 30, 30)));
    // Pressed and hover point at missing files, and disabled uses the normal image.
    button.SetImages(normal, Path("cut3.bmp"), normal, Path("cut2.bmp"));
    // Held down with no pressed image, the face falls back to the normal image's red.
    button.setDown(true);
    EXPECT_EQ(button.grab().toImage().pixel(20, 8), qRgb(200, 30, 30));

    // With every file missing, the button draws its own face: the palette's Button colour darkened
    // by 130 while down, and the plain colour once released.
    button.SetImages(Path("none1.bmp"), Path("none3.bmp"), Path("none1.bmp"), Path("none2.bmp"));
    const QColor face = button.palette().color(QPalette::Button);
    EXPECT_TRUE(Near(button.grab().toImage().pixel(20, 8), face.darker(130)));
    button.setDown(false);
    EXPECT_TRUE(Near(button.grab().toImage().pixel(20, 8), face));
}

TEST_F(SkinButtonTest, SkinningClipsToTheEllipseOfTheSizeAtThatMoment) {
    CSkinButton button;
    button.resize(40, 30);
    // The mask is the ellipse inscribed in 40 x 30. The centre and the left edge at mid-height are
    // inside it, and the corners are not.
    button.PreSubclassWindow();
    const QRegion mask = button.mask();
    EXPECT_TRUE(mask.contains(QPoint(20, 15)));
    EXPECT_TRUE(mask.contains(QPoint(1, 15)));
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(39, 29)));
    // Resizing later does not recompute the mask, which keeps the ellipse taken when
    // PreSubclassWindow ran.
    button.resize(80, 80);
    EXPECT_EQ(button.mask(), mask);
}

TEST(SkinButtonToolTipTest, ASecondTextReplacesTheFirstAndNullIsIgnored) {
    CSkinButton button;
    // A second call with flag 1 replaces the text. A null text is ignored, and flag 0 clears the
    // tooltip even when a text is given.
    button.SetToolTipText("Connect", 1);
    EXPECT_EQ(button.toolTip(), "Connect");
    button.SetToolTipText("Disconnect", 1);
    EXPECT_EQ(button.toolTip(), "Disconnect");
    button.SetToolTipText(nullptr, 0);
    EXPECT_EQ(button.toolTip(), "Disconnect");
    button.SetToolTipText("Disconnect", 0);
    EXPECT_TRUE(button.toolTip().isEmpty());
}

TEST(SegmentLabelTest, TextsAreCutToTheWidthInBytes) {
    CSegmentLabel label;
    // The default width is 18. A 17-character text is kept whole, while 18 characters are cut to
    // the first 16 followed by a space, that is, width - 2 characters plus a space.
    label.SetText("12345678901234567");
    EXPECT_EQ(label.Text(), "12345678901234567");
    label.SetText("123456789012345678");
    EXPECT_EQ(label.Text(), "1234567890123456 ");
    // The last argument of SetFont is the width. Changing it does not reapply the cut to the
    // current text.
    label.SetFont(6, 12, 0, 0, 50);
    EXPECT_EQ(label.Text(), "1234567890123456 ");  // not cut again until the next text
    // With width 50, 60 characters become 48 followed by a space.
    label.SetText(std::string(60, '7'));
    EXPECT_EQ(label.Text(), std::string(48, '7') + " ");
}

TEST(SegmentLabelTest, FormatTimeShowsBytesFourThreeAndTwoUncut) {
    CSegmentLabel label;
    label.SetFont(6, 12, 0, 0, 2);
    // Bytes are counted from the lowest. Here byte 4 is 0x0C = 12, byte 3 is 0x07 = 7 and byte 2
    // is 0x05 = 5. They follow a leading space, each is padded to at least two places, and colons
    // join them. All other bytes are dropped.
    label.FormatTime(0xABCD'000C'0705'FFFFull);
    EXPECT_EQ(label.Text(), " 12: 7: 5");
    // Values wider than two places are shown whole: byte 4 is 0x80 = 128, byte 3 is 0xFF = 255 and
    // byte 2 is 0. The 11-character result is not cut to the width of 2.
    label.FormatTime(0x0000'0080'FF00'0000ull);
    EXPECT_EQ(label.Text(), " 128:255: 0");
}

TEST(SegmentLabelTest, ZeroColoursKeepWhatWasSetAndWidthsStayInRange) {
    CSegmentLabel label;
    // Defaults before any SetFont are white text, ground (0x5A, 0x9E, 0xE2) and 18 characters.
    EXPECT_EQ(label.TextColour(), QColor(255, 255, 255));
    EXPECT_EQ(label.BackgroundColour(), QColor(0x5A, 0x9E, 0xE2));
    EXPECT_EQ(label.WidthChars(), 18);
    // Colours are passed with red in the low byte, so 0x87652F gives (0x2F, 0x65, 0x87) = (47,
    // 101, 135). A zero colour leaves the current one unchanged, so the text stays white.
    EXPECT_EQ(label.SetFont(8, 16, 0, 0x87652F, 17), 1);
    EXPECT_EQ(label.TextColour(), QColor(255, 255, 255));
    EXPECT_EQ(label.BackgroundColour(), QColor(47, 101, 135));
    // 0x0000FF is red (255, 0, 0), and the zero ground keeps (47, 101, 135). Width 500 is clamped
    // to kMaxWidth_chars, and width 0 to kMinWidth_chars.
    label.SetFont(8, 16, 0x0000FF, 0, 500);
    EXPECT_EQ(label.TextColour(), QColor(255, 0, 0));
    EXPECT_EQ(label.BackgroundColour(), QColor(47, 101, 135));
    EXPECT_EQ(label.WidthChars(), CSegmentLabel::kMaxWidth_chars);
    label.SetFont(8, 16, 0, 0, 0);
    EXPECT_EQ(label.WidthChars(), CSegmentLabel::kMinWidth_chars);
}

TEST(SegmentLabelTest, TheSegmentFaceFallsBackToAnInstalledOne) {
    CSegmentLabel label;
    const QFontInfo info(label.SegmentFont());
    // The first face is used when it is installed, then the second. With neither, any fixed-pitch
    // face is accepted. In every case the line height stays within 21 pixels.
    if (QFontDatabase::families().contains("Sevenet 7")) {
        EXPECT_EQ(info.family(), "Sevenet 7");
    } else if (QFontDatabase::families().contains("DSEG7 Classic")) {
        EXPECT_EQ(info.family(), "DSEG7 Classic");
    } else {
        EXPECT_TRUE(info.fixedPitch());
    }
    EXPECT_LE(QFontMetrics(label.SegmentFont()).height(), 21);
}

TEST(SegmentLabelTest, TextCellsAreFilledWithTheGroundAndAnEmptyTextPaintsNothing) {
    QWidget parent;
    parent.resize(260, 40);
    parent.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::black);
    parent.setPalette(palette);
    // The label is a child, so the grab includes the parent's black ground around it.
    auto* label = new CSegmentLabel(&parent);
    label->setGeometry(0, 0, 240, 30);
    label->SetFont(10, 23, 0xFFFFFF, 0x87652F, 17);

    // Counts the pixels of the parent's grab that match the colour exactly.
    auto count = [&](const QColor& colour) {
        const QImage shot = parent.grab().toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x)
                n += Near(shot.pixel(x, y), colour, 0);
        }
        return n;
    };
    const QColor ground(47, 101, 135);
    // With no text the label paints nothing, so no pixel shows the ground colour.
    EXPECT_EQ(count(ground), 0);
    label->SetText("12:34:56");
    // After a text is set, the character cells are filled with the ground and the digits are drawn
    // in white.
    EXPECT_GT(count(ground), 100);
    EXPECT_GT(count(Qt::white), 10);
    // Point (250, 35) lies outside the 240 x 30 label, so the parent's black shows there.
    EXPECT_EQ(parent.grab().toImage().pixelColor(250, 35), QColor(Qt::black));
}
