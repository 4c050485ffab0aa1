// A caption that screen readers relate to a control whose visible caption Qt cannot relate.
#pragma once

class QString;
class QWidget;

namespace toolkit {

// Labels `control` with `caption` for assistive tools: a hidden label beside it, with the
// control as its buddy. Qt relates a control only to a buddy label in the same parent or to a
// titled group box that is its parent, and on Linux names a combo box by its current item alone,
// so a box that lies over a frame without being inside it is otherwise announced uncaptioned.
void captionForAssistiveTools(QWidget* control, const QString& caption);

} // namespace toolkit
