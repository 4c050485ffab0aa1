// What assistive tools read of an empty picture box: a picture, not a label.
#pragma once

namespace toolkit {

// A picture box is a label that takes the focus by Tab and shows a picture instead of text.
// While it shows none, Qt reads it as a text label, and screen readers speak it so ("Esikatselu
// label") and leave out its description. This reads every empty one as a picture, with its
// name and description. Call once, after the QApplication exists.
void installPictureBoxAccessibility();

} // namespace toolkit
