/*
 * Reads a captured screen of the live-view window to tell what it shows: the grid's video cell
 * rectangles, which channel's test picture a cell holds and how closely it matches, a coarse
 * fingerprint of each cell's moving bar, the icons down the device tree, and whether each skinned
 * button shows one of its images. Positions come from the window's control table, shifted by the
 * window's origin on the screen. Expected colours are rebuilt from the channel pictures with ToRgb
 * and compared within per-channel tolerances.
 */
#include "tools/oculan-watch/OculanScreen.h"

#include <algorithm>
#include <cmath>

#include "common/ui/core/SkinImageOffset.h"
#include "common/ui/core/VideoGridLayout.h"
#include "liveview/core/window/LiveViewIds.h"
#include "liveview/core/window/MainWindowLayout.h"
#include "tools/recorder-emulator/ChannelPicture.h"

namespace {

// ChannelOfPicture only tries channels 0 to 15, and layouts of up to 16 cells are laid out for
// this many channels.
constexpr int kGridChannels = 16;
// Colour distance (squared, summed over R, G, B) within which a picture is a channel's.
constexpr int kChannelDistance = 3 * 40 * 40;
// Per-component allowance for one video pixel in PictureMatch; a pixel matches only when red,
// green and blue each lie within it.
constexpr int kPixelTolerance = 48;
// Per-component allowance for one button pixel in ButtonAgreement.
constexpr int kButtonTolerance = 12;
// At least 95 percent of a button's sampled pixels must match one of its images for it to count as
// shown.
constexpr double kButtonAgreement = 0.95;

int Clamp8(int value) { return std::clamp(value, 0, 255); }

// The suite's conversion of a 4:2:0 sample to colour.
QRgb ToRgb(int y, int u, int v) {
    // Centres the chroma on zero and scales it in sixty-fourths. For example, y 100, u 128, v 192
    // gives red 100 + 64*88/64 = 188, green 100 - 45 = 55 and blue 100, each clamped to 0..255.
    u -= 128;
    v -= 128;
    return qRgb(Clamp8(y + v * 88 / 64), Clamp8(y - u * 22 / 64 - v * 45 / 64),
                Clamp8(y + u * 111 / 64));
}

// Squared distance summed over the three components; for example, a difference of 40 in each gives
// 4800, exactly kChannelDistance.
int Distance(QRgb a, QRgb b) {
    const int dr = qRed(a) - qRed(b);
    const int dg = qGreen(a) - qGreen(b);
    const int db = qBlue(a) - qBlue(b);
    return dr * dr + dg * dg + db * db;
}

bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Pixels of the area that lie off the screen are skipped. If none remain, the result is 0 instead
// of a division by zero.
QRgb Average(const QImage& screen, const QRect& area) {
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!screen.valid(x, y)) continue;
            const QRgb p = screen.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            ++n;
        }
    }
    if (n == 0) return 0;
    return qRgb(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
}

// Whether every opaque pixel of the icon lies on the screen at (x, y).
bool IconAt(const QImage& screen, const QImage& icon, int x, int y) {
    // Only fully opaque icon pixels are compared, each within 24 per component. An icon with no
    // opaque pixel never matches, because compared stays 0.
    int compared = 0;
    for (int iy = 0; iy < icon.height(); ++iy) {
        for (int ix = 0; ix < icon.width(); ++ix) {
            const QRgb want = icon.pixel(ix, iy);
            if (qAlpha(want) != 255) continue;
            if (!Near(screen.pixel(x + ix, y + iy), want, 24)) return false;
            ++compared;
        }
    }
    return compared > 0;
}

// The share of a button's middle lines that show the image as the button draws it.
double ButtonAgreement(const QImage& screen, const QPoint& at, const MainWindowControl& control,
                       const QImage& image) {
    // The source offsets sx and sy come from SkinImageOffset for a centred image in the control's
    // size less four border widths. Screen pixel (x, y) of the button is then compared with image
    // pixel (sx + x, sy + y).
    const int border = 1;
    const int sx =
        SkinImageOffset(SkinAlign::kCenter, control.width - 4 * border, image.width(), border);
    const int sy =
        SkinImageOffset(SkinAlign::kCenter, control.height - 4 * border, image.height(), border);
    int agree = 0;
    int total = 0;
    // A sample whose source lies outside the image still counts in the total, so it lowers the
    // share.
    auto check = [&](int x, int y) {
        ++total;
        const QPoint source(sx + x, sy + y);
        if (image.valid(source) &&
            Near(screen.pixel(at + QPoint(x, y)), image.pixel(source), kButtonTolerance)) {
            ++agree;
        }
    };
    // Samples the middle row and the middle column, each across its central half. A 60 by 35
    // button gives 30 points along y 17 and 18 points down x 30, 48 in all.
    for (int x = control.width / 4; x < control.width * 3 / 4; ++x)
        check(x, control.height / 2);
    for (int y = control.height / 4; y < control.height * 3 / 4; ++y)
        check(control.width / 2, y);
    return total == 0 ? 0.0 : static_cast<double>(agree) / total;
}

}  // namespace

std::vector<QRect> GridVideoRects(QPoint window_origin, int layout) {
    const MainWindowControl& grid = *FindMainWindowControl(live_view_id::kGrid);
    CVideoGridLayout cells;
    // Layouts above 16 are laid out for 256 channels and the rest for 16; for example, 25 gives
    // Init(256, 25) and 4 gives Init(16, 4). The rects come back in cell order, in screen
    // coordinates.
    cells.Init(layout > kGridChannels ? 256 : kGridChannels, layout);
    cells.ComputeCells(0, 0, grid.width, grid.height);
    std::vector<QRect> rects;
    const QPoint origin = window_origin + QPoint(grid.x, grid.y);
    for (int i = 0; i < layout; ++i) {
        const VideoCell cell = cells.Cell(i);
        rects.emplace_back(origin + QPoint(cell.video_x, cell.video_y),
                           QSize(cell.video_width, cell.video_height));
    }
    return rects;
}

int ChannelOfPicture(const QImage& screen, const QRect& video_rect) {
    // Top left, clear of the camera number in the middle and the bar at the bottom.
    const QRect sample(
        video_rect.topLeft() + QPoint(video_rect.width() / 8, video_rect.height() / 8),
        QSize(6, 6));
    // Averages a 6 by 6 patch set in by one eighth of the cell's width and height.
    const QRgb seen = Average(screen, sample);
    int best = -1;
    // Because the search starts at the threshold, a channel is chosen only when it is strictly
    // closer than that, and -1 comes back when none is. On a tie the lower channel is kept.
    int best_distance = kChannelDistance;
    for (int channel = 0; channel < kGridChannels; ++channel) {
        const YuvColour c = ChannelColour(channel);
        const int distance = Distance(seen, ToRgb(c.y, c.u, c.v));
        if (distance < best_distance) {
            best = channel;
            best_distance = distance;
        }
    }
    return best;
}

double PictureMatch(const QImage& screen, const QRect& video_rect, int channel, int width_px,
                    int height_px) {
    if (video_rect.isEmpty()) return 0.0;
    const Yuv420Picture picture = DrawChannelPicture(width_px, height_px, channel, 0, 1);
    // The moving bar lies in the bottom twelfth.
    const int rows = video_rect.height() * 11 / 12;
    int agree = 0;
    int total = 0;
    for (int dy = 0; dy < rows; ++dy) {
        // Maps each cell pixel to the nearest picture sample. u and v are read at half resolution
        // in both directions, as 4:2:0 stores them.
        const int sy = dy * height_px / video_rect.height();
        for (int dx = 0; dx < video_rect.width(); ++dx) {
            const int sx = dx * width_px / video_rect.width();
            const QRgb want =
                ToRgb(picture.y[static_cast<std::size_t>(sy) * width_px + sx],
                      picture.u[static_cast<std::size_t>(sy / 2) * (width_px / 2) + sx / 2],
                      picture.v[static_cast<std::size_t>(sy / 2) * (width_px / 2) + sx / 2]);
            const QPoint at = video_rect.topLeft() + QPoint(dx, dy);
            // Off-screen pixels count as disagreeing.
            if (screen.valid(at) && Near(screen.pixel(at), want, kPixelTolerance)) ++agree;
            ++total;
        }
    }
    return static_cast<double>(agree) / total;
}

quint64 BarFingerprint(const QImage& screen, const QRect& video_rect) {
    quint64 hash = 1469598103934665603ULL;
    // Only the bottom twelfth of the cell is hashed.
    const int top = video_rect.top() + video_rect.height() * 11 / 12;
    for (int y = top; y <= video_rect.bottom(); ++y) {
        // Every second column is read. Each grey level is cut to its top two bits, 0 to 3 (grey
        // 100 gives 1), and mixed in by xor then multiply. Two captures therefore give the same
        // value when every sampled pixel falls in the same quarter of the grey range.
        for (int x = video_rect.left(); x <= video_rect.right(); x += 2) {
            if (!screen.valid(x, y)) continue;
            // Coarse, so coding noise alone does not count as a new picture.
            hash = (hash ^ (qGray(screen.pixel(x, y)) >> 6)) * 1099511628211ULL;
        }
    }
    return hash;
}

std::vector<int> TreeImages(const QImage& screen, QPoint window_origin,
                            const std::array<QImage, 4>& icons, std::vector<QPoint>* positions) {
    const MainWindowControl& tree = *FindMainWindowControl(live_view_id::kTree);
    const QRect area(window_origin + QPoint(tree.x, tree.y), QSize(tree.width, tree.height));
    std::vector<int> images;
    int last_row = -100;
    // Scans the tree's rows from the top and, in each row, the first 69 columns for any of the
    // four icons, tried in icon order. After a hit the next 7 rows are skipped, so one tree item
    // gives one entry. Positions, if asked for, are the icon's centre on the screen; for a 16 by
    // 16 icon that is an offset of (7, 7).
    for (int y = area.top() + 1; y + 16 < area.bottom(); ++y) {
        if (y - last_row < 8) continue;
        for (int x = area.left() + 1; x < area.left() + 70 && y - last_row >= 8; ++x) {
            for (int image = 0; image < 4; ++image) {
                if (!IconAt(screen, icons[image], x, y)) continue;
                images.push_back(image);
                if (positions != nullptr)
                    positions->push_back(QPoint(x, y) + icons[image].rect().center());
                last_row = y;
                break;
            }
        }
    }
    return images;
}

// Returns false for an unknown id, a control without a stem, or one placed at a negative x.
// Otherwise images 1 to 4 are tried, missing files are passed over, and the first image with
// enough agreement makes the result true.
bool ButtonShown(const QImage& screen, QPoint window_origin, const QString& skin_folder, int id) {
    const MainWindowControl* control = FindMainWindowControl(id);
    if (control == nullptr || control->stem == nullptr || control->x < 0) return false;
    const QPoint at = window_origin + QPoint(control->x, control->y);
    for (int state = 1; state <= 4; ++state) {
        const QImage image(skin_folder + "/" + control->stem + QString::number(state) + ".bmp");
        if (!image.isNull() &&
            ButtonAgreement(screen, at, *control, image.convertToFormat(QImage::Format_RGB32)) >=
                kButtonAgreement) {
            return true;
        }
    }
    return false;
}

std::vector<int> MisplacedButtons(const QImage& screen, QPoint window_origin,
                                  const QString& skin_folder, const std::vector<int>& hidden) {
    std::vector<int> misplaced;
    // Buttons without a stem, hidden at start, placed at a negative x or listed in hidden are not
    // checked. Every other button is returned by id when none of its images shows.
    for (const MainWindowControl& control : MainWindowControls()) {
        if (control.stem == nullptr || !control.shown_at_start || control.x < 0) continue;
        if (std::find(hidden.begin(), hidden.end(), control.id) != hidden.end()) continue;
        if (!ButtonShown(screen, window_origin, skin_folder, control.id))
            misplaced.push_back(control.id);
    }
    return misplaced;
}
