// Focus marks for the focus stops that show none of their own: a picture box (a label that
// takes the focus) gets a frame in the selection colour inside its own, and the multi-line text
// box the frame the style gives a focused one-line text box (Fusion draws neither; the text box
// showed only its caret).
#pragma once

class QWidget;

namespace toolkit {

// Marks the focus of every such control in the window.
void markFocusStops(QWidget* window);

} // namespace toolkit
