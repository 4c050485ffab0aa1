// Ending the modal dialogs that are open above a window that is going away.
#pragma once

class QWidget;

namespace toolkit {

// Closes every open modal dialog, topmost first, except `keep`. Each one's nested event
// loop returns once control gets back to it; nothing is deleted here.
void closeModalDialogs(const QWidget* keep = nullptr);

} // namespace toolkit
