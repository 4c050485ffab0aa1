// Controls that repaint alone when they change: a text box whose cursor blinks, a label whose
// text changes.
#pragma once

#include <QPalette>

class QWidget;

namespace toolkit {

// Text boxes and labels let what lies beneath them show through, so Qt repaints their parents
// under each change (the group boxes and the form: for a keystroke, a cursor blink, a new
// total). Filled with `beneath`, the plain colour that lies under it there, a control is
// opaque and repaints alone; it looks the same as long as that colour is what its parents
// paint at its place.
void makeOpaque(QWidget* control, QPalette::ColorRole beneath);

// A control that shares pixels with a sibling is composed with it and with all that lies
// beneath the two at each change, however opaque it is. Masked to the pixels it does not share,
// it repaints alone, and looks the same as long as it draws nothing there itself (a label's
// text well inside its box); the shared pixels are the sibling's.
void keepOffSiblings(QWidget* control);

} // namespace toolkit
