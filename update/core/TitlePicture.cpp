/*
 * Draws channel titles into a black-and-white picture. RenderTitlePicture walks every cell of each
 * title row, loads the glyph for its character, and has StretchGlyph scale that glyph into the
 * cell rectangle given by GlyphCellRect. The picture starts all white. Each target pixel maps to a
 * span of glyph pixels and turns black if any pixel in that span is black, so thin strokes survive
 * shrinking. TitleNamesBlank tells whether no cell of any name holds a character.
 */
#include "update/core/TitlePicture.h"

#include <algorithm>

namespace {

// The glyph pixels [first, last) that target pixel `at` of `target` stands for.
void SourceSpan(int at, int target, int source, int& first, int& last) {
    // The product is taken in long long so that large sizes cannot overflow int. For example, with
    // target 3 and source 8, pixels 0, 1 and 2 read glyph spans [0,2), [2,5) and [5,8).
    first = static_cast<int>(static_cast<long long>(at) * source / target);
    last = static_cast<int>(static_cast<long long>(at + 1) * source / target);
    // When enlarging, a span can come out empty: with target 8 and source 3, pixel 1 gives first 0
    // and last 0, so last is raised to 1 and each pixel reads at least one glyph pixel.
    last = std::max(last, first + 1);
}

}  // namespace

// Negative sizes become 0, which gives an empty picture that nothing is drawn into.
TitlePicture::TitlePicture(int width_px, int height_px)
    : width_px_(std::max(width_px, 0)),
      height_px_(std::max(height_px, 0)),
      pixels_(static_cast<std::size_t>(width_px_) * height_px_, kTitleWhite) {}

void TitlePicture::StretchGlyph(const GlyphBitmap& glyph, const CellRect& rect) {
    if (rect.width <= 0 || rect.height <= 0 || glyph.width_px <= 0 || glyph.height_px <= 0) {
        return;
    }
    // The rectangle is clipped to the picture, but spans are still measured from rect.x and
    // rect.y, so a cell drawn partly off the picture keeps its scale.
    const int x0 = std::max(rect.x, 0);
    const int y0 = std::max(rect.y, 0);
    const int x1 = std::min(rect.x + rect.width, width_px_);
    const int y1 = std::min(rect.y + rect.height, height_px_);
    for (int y = y0; y < y1; ++y) {
        int gy0 = 0;
        int gy1 = 0;
        SourceSpan(y - rect.y, rect.height, glyph.height_px, gy0, gy1);
        for (int x = x0; x < x1; ++x) {
            int gx0 = 0;
            int gx1 = 0;
            SourceSpan(x - rect.x, rect.width, glyph.width_px, gx0, gx1);
            bool black = false;
            for (int gy = gy0; gy < gy1 && !black; ++gy) {
                for (int gx = gx0; gx < gx1 && !black; ++gx)
                    black = glyph.Black(gx, gy);
            }
            // Pixels are stored row by row, width_px_ to a row.
            pixels_[static_cast<std::size_t>(y) * width_px_ + x] =
                black ? kTitleBlack : kTitleWhite;
        }
    }
}

TitlePicture RenderTitlePicture(const TitleNames& names, const PreviewBox& box, int series,
                                const GlyphLoader& load_glyph) {
    TitlePicture picture(box.outer_width_px, box.outer_height_px);
    for (int row = 0; row < kTitleRows; ++row) {
        for (int cell = 0; cell < kRowCells; ++cell) {
            const auto character = GetCellCharacter(names[static_cast<std::size_t>(row)], cell);
            if (!character) continue;
            const auto glyph = load_glyph(*character);
            // A cell with no character, or whose glyph cannot be loaded, stays white.
            if (!glyph) continue;
            picture.StretchGlyph(*glyph, GlyphCellRect(series, IsWideCharacter(*character), cell,
                                                       row, box.cell_width_px, box.cell_height_px));
        }
    }
    return picture;
}

bool TitleNamesBlank(const TitleNames& names) {
    for (const std::u32string& name : names) {
        for (int cell = 0; cell < kRowCells; ++cell) {
            // A single cell with a character anywhere makes the names not blank.
            if (GetCellCharacter(name, cell)) return false;
        }
    }
    return true;
}
