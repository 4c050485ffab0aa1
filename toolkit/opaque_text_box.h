// Text boxes that repaint alone when their cursor blinks.
#pragma once

#include <QPalette>

class QLineEdit;

namespace toolkit {

// A line edit lets what lies beneath it show through, so Qt repaints its parents under each
// blink of the cursor (the group boxes, the form, a combo box around its text part). Filled
// with `beneath`, the plain colour that lies under it there, it is opaque and repaints alone;
// it looks the same as long as that colour is what its parents paint at its place.
void makeOpaque(QLineEdit* box, QPalette::ColorRole beneath);

} // namespace toolkit
