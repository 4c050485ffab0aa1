// What assistive tools read of a line edit: its whole value as one run of text.
#pragma once

namespace toolkit {

// Gives every line edit (the size box's text part and the password box included) an accessible
// interface that reports the whole text as one run of attributes. Qt's own reports each run as
// empty, and screen readers that build the spoken line from the runs drop its last character
// ("roo" for "root", nothing but "selected" for a selected "1"). Everything else is read as Qt
// reads it: the password box gives its mask as value and no text. Call once, after the
// QApplication exists.
void installLineEditAccessibility();

} // namespace toolkit
