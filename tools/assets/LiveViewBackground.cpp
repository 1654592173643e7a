#include <QPainter>

#include "tools/assets/BackdropKit.h"
#include "tools/assets/Backgrounds.h"
#include "tools/assets/Glyphs.h"
#include "tools/assets/Palette.h"

namespace skinart {
namespace {

constexpr QRect kCoverPlate(803, 44, 200, 220);

QPointF PadCentre() { return ShownFaceCentre(888, 91, 30, 25); }

}  // namespace

// Places are the live-view window's control positions (client pixels).
QImage PaintLiveViewBackground() {
    QImage image = PaintGround(1024, 738);
    QPainter painter(&image);
    DrawWordmark(painter, {30, 10}, QStringLiteral("Oculan"));

    DrawWell(painter, QRectF(30, 35, 750, 592));  // video grid

    DrawPanel(painter, QRectF(803, 46, 200, 210));  // pan/tilt/zoom pad
    DrawRoundWell(painter, PadCentre(), 54, 50);

    DrawPanel(painter, QRectF(803, 272, 216, 296));  // device tree and device buttons
    DrawWell(painter, QRectF(810, 280, 140, 280));
    DrawWell(painter, QRectF(808, 578, 154, 25));  // status label

    DrawPanel(painter, QRectF(24, 652, 646, 72));                       // tool and layout buttons
    DrawRoundWell(painter, ShownFaceCentre(870, 660, 73, 73), 41, 41);  // EXIT
    return image;
}

QImage PaintPadCoverPlate(ButtonState state) {
    QImage plate = PaintLiveViewBackground().copy(kCoverPlate);
    QPainter painter(&plate);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = PadCentre() - QPointF(kCoverPlate.topLeft());
    // The plate has no command: hovering and pressing only brighten the padlock.
    const GlyphInk ink =
        state == ButtonState::kNormal
            ? GlyphInk{kInk, kRecord, kPanel}
            : GlyphInk{state == ButtonState::kHover ? kInkBright : kAccent, kRecord, kPanel};
    glyph::PadLocked(painter, QRectF(centre.x() - 46, centre.y() - 46, 92, 92), ink);
    return plate;
}

}  // namespace skinart
