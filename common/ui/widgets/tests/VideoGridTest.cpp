/*
 * Checks how CVideoGrid paints its cells and how selecting, paging and moving it remove pictures
 * drawn over it. Paint tests grab a standalone grid. Window tests show a grid inside a parent
 * window and point a CGdiRenderer at the grid's surface. They then draw white into a cell's video
 * rectangle and look for that white through the parent's grab. ComputeCells runs before DrawInto
 * so that the cell's video rectangle is set.
 */
#include <QApplication>

#include "common/ui/core/GdiRenderer.h"
#include "common/ui/widgets/VideoGrid.h"
#include "common/ui/widgets/tests/WidgetTestSupport.h"
#include "platform/surface/VideoSurfaceView.h"

namespace {

// This is the colour 0x502D06 passed to SetColors, read with red in the low byte as (6, 45, 80).
const QColor kFrame(6, 45, 80);

// Scans an inclusive rectangle and reports whether any pixel lies within 40 of the colour. That
// margin is loose enough to catch smoothed title text.
bool AnyPixel(const QImage& image, const QRect& area, const QColor& colour) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (Near(image.pixel(x, y), colour, 40)) return true;
        }
    }
    return false;
}

// A window holding a 400 x 300 grid at (10, 20), shown.
class GridWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_.resize(420, 340);
        grid_ = new CVideoGrid(&window_);
        grid_->setGeometry(10, 20, 400, 300);
        window_.show();
    }

    // Draws a white picture over the video rectangle of a cell, as display code does.
    void DrawInto(int cell_index) {
        const VideoCell cell = grid_->Cells().Cell(cell_index);
        // The renderer takes screen coordinates, so the cell's video origin is mapped to global
        // first.
        const QPoint at = grid_->mapToGlobal(QPoint(cell.video_x, cell.video_y));
        const auto picture = Bgr24Picture(8, 8, [](int, int) { return QColor(Qt::white); });
        // The 8 x 8 picture is stretched across the whole video rectangle.
        renderer_.Draw(at.x(), at.y(), at.x() + cell.video_width, at.y() + cell.video_height, 8, 8,
                       picture.data());
    }

    // Reads through the window's grab, offset by the grid's position (10, 20), so the test sees
    // what the parent shows, including pictures drawn on the surface.
    QRgb GridPixel(int x, int y) { return window_.grab().toImage().pixel(10 + x, 20 + y); }

    QWidget window_;
    CVideoGrid* grid_ = nullptr;
    CGdiRenderer renderer_;
};

}  // namespace

TEST(VideoGridPaintTest, CellsShowFrameFillAndTitleBands) {
    CVideoGrid grid;
    grid.resize(400, 300);
    // 16 channels in 4 cells make a 2 x 2 grid of 200 x 150 cells over the 400 x 300 widget.
    grid.Init(16, 4);
    grid.SetColors(0x502D06, 0xFFFFFF, 0);
    QImage shot = grid.grab().toImage();
    EXPECT_TRUE(Near(shot.pixel(100, 5), kFrame, 0));  // title band
    EXPECT_TRUE(Near(shot.pixel(100, 100), Qt::black, 0));
    EXPECT_TRUE(Near(shot.pixel(1, 100), kFrame, 0));             // frame left of the fill
    EXPECT_TRUE(Near(shot.pixel(199, 100), kFrame, 0));           // and right of it
    EXPECT_TRUE(Near(shot.pixel(100, 148), kFrame, 0));           // and below it
    EXPECT_TRUE(AnyPixel(shot, QRect(1, 0, 60, 14), Qt::white));  // "CH01"
    // Cell 3 is the lower right. Its video x is 202 = 200 + 2, and it is only set once a paint has
    // laid the cells out.
    EXPECT_EQ(grid.Cells().Cell(3).video_x, 202);                 // computed by the paint

    // Mode 2 removes the title text. Back in mode 0 with 64 cells no titles are drawn either, and
    // the video starts at the cell's top.
    grid.SetTitleMode(2);
    shot = grid.grab().toImage();
    EXPECT_FALSE(AnyPixel(shot, QRect(1, 0, 60, 14), Qt::white));

    grid.SetTitleMode(0);
    grid.Init(256, 64);
    shot = grid.grab().toImage();
    EXPECT_FALSE(AnyPixel(shot, shot.rect(), Qt::white));  // no titles in 64 cells
    EXPECT_TRUE(Near(shot.pixel(10, 2), Qt::black, 0));    // video from the cell's top
}

TEST(VideoGridPaintTest, ALongTitleEndsShortOfTheNextCellsTitle) {
    CVideoGrid grid;
    grid.resize(750, 592);
    grid.Init(256, 36);
    grid.SetColors(0x502D06, 0xFFFFFF, 0);
    grid.SetChannelName(0, "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM:CH01");
    const QImage shot = grid.grab().toImage();
    // 36 cells make 6 columns, each 750 / 6 = 125 pixels wide.
    const int width = 750 / 6;
    EXPECT_TRUE(AnyPixel(shot, QRect(1, 0, 60, 14), Qt::white));
    // The last pixels of the band before the frame between the cells stay clear.
    EXPECT_FALSE(AnyPixel(shot, QRect(width - 4, 0, 4, 14), Qt::white));
}

TEST(VideoGridPaintTest, DefaultColoursAndNothingVisibleBeforeInit) {
    CVideoGrid grid;
    grid.resize(100, 100);
    const QImage shot = grid.grab().toImage();
    // Before Init the widget is filled grey and no point hits a cell.
    EXPECT_TRUE(Near(shot.pixel(50, 50), QColor(128, 128, 128), 0));
    EXPECT_EQ(grid.HitTest(QPoint(50, 50)), -1);
    grid.Init(4, 4);
    // After Init the default colours show white at (25, 30).
    EXPECT_TRUE(Near(grid.grab().toImage().pixel(25, 30), Qt::white, 0));
}

TEST_F(GridWindowTest, ClickingACellEnlargesItAndWipesThePictures) {
    grid_->Init(16, 4);
    grid_->SetColors(0x502D06, 0xFFFFFF, 0);
    // The renderer draws onto the grid's surface, so pictures lie over the widget's own paint.
    renderer_.SetDC(CVideoSurfaceView::SurfaceOf(grid_));
    grid_->ComputeCells();
    DrawInto(1);
    EXPECT_TRUE(Near(GridPixel(300, 80), Qt::white, 0));

    // Point (500, 500) is outside every cell, so nothing is selected and the picture stays.
    grid_->SelectAt(QPoint(500, 500));  // no cell: the picture stays
    EXPECT_TRUE(Near(GridPixel(300, 80), Qt::white, 0));

    // Selecting cell 1 switches to layout 1. The cell then fills the 400-pixel width, the old
    // picture is wiped to black, and the title shows CH02 at the top left.
    grid_->SelectAt(QPoint(300, 80));
    EXPECT_EQ(grid_->Cells().Layout(), 1);
    EXPECT_EQ(grid_->Cells().Selected(), 1);
    EXPECT_TRUE(Near(GridPixel(300, 80), Qt::black, 0));
    EXPECT_EQ(grid_->Cells().Cell(1).width, 400);
    EXPECT_TRUE(AnyPixel(window_.grab().toImage(), QRect(11, 20, 60, 14), Qt::white));  // CH02
}

TEST_F(GridWindowTest, SetLayoutPagesAndWipesThePictures) {
    grid_->Init(16, 4);
    grid_->SetColors(0x502D06, 0xFFFFFF, 0);
    renderer_.SetDC(CVideoSurfaceView::SurfaceOf(grid_));
    grid_->ComputeCells();
    DrawInto(0);
    // A layout of 10 is refused with -1 and changes nothing. A layout of 4 is accepted with 0,
    // moves to page 1 and wipes the picture.
    EXPECT_EQ(grid_->SetLayout(10), -1);
    EXPECT_TRUE(Near(GridPixel(100, 80), Qt::white, 0));
    EXPECT_EQ(grid_->SetLayout(4), 0);
    EXPECT_EQ(grid_->Cells().Page(), 1);
    EXPECT_TRUE(Near(GridPixel(100, 80), Qt::black, 0));
}

TEST_F(GridWindowTest, MovingTheGridTakesItsPicturesAway) {
    grid_->Init(4, 4);
    renderer_.SetDC(CVideoSurfaceView::SurfaceOf(grid_));
    grid_->SetColors(0x502D06, 0xFFFFFF, 0);
    grid_->ComputeCells();
    DrawInto(0);
    EXPECT_TRUE(Near(window_.grab().toImage().pixel(110, 100), Qt::white, 0));
    // After events run, moving and shrinking the grid leaves nothing at the old place and black
    // video at the new one.
    grid_->setGeometry(200, 150, 200, 150);
    QApplication::processEvents();
    const QImage shot = window_.grab().toImage();
    EXPECT_FALSE(Near(shot.pixel(110, 100), Qt::white, 0));  // where the picture was
    EXPECT_TRUE(Near(shot.pixel(250, 190), Qt::black, 0));
}
