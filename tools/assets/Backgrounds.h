#pragma once

#include <QImage>

#include "tools/assets/ButtonFace.h"

namespace skinart {

// Window backgrounds, each the size of its window, with recesses under the controls the
// window places on it.
QImage PaintLiveViewBackground();
QImage PaintPlaybackBackground();
QImage PaintLauncherBackground();

// The live view's cover plate over the pan/tilt/zoom pad, at the place and size the window
// shows it (200 x 220 at 803, 44): the window's background there, the pad's round well and
// a padlock over the pad in it, so the plate reads as one piece with the window.
QImage PaintPadCoverPlate(ButtonState state);

}  // namespace skinart
