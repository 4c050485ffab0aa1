// Centring a dialog by its real frame on X11. Qt centres a dialog before it is shown, when the
// window manager has not yet framed it, and guesses the frame (10 px a side, 40 px above): under
// openbox the sign-in stood 10 px left of the screen's centre and 49 px above it. Once the
// window is on the screen, framed, it is centred again by its whole frame: over its owner, or
// on the screen's work area when it has none. Elsewhere Qt knows the frame beforehand (Windows)
// or the compositor places the windows (Wayland): nothing is done there.
#pragma once

class QWidget;

namespace toolkit {

// Centres `dialog` again, by its frame, each time it is shown and framed.
void centreWhenFramed(QWidget* dialog);

} // namespace toolkit
