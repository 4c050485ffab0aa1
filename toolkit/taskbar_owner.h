// An owner that is never shown, for a window that must stay off the taskbar: Windows gives
// every unowned top-level window a taskbar button of its own. Elsewhere it does nothing.
#pragma once

#include <memory>

class QWidget;

namespace toolkit {

class TaskbarOwner
{
public:
    TaskbarOwner();
    ~TaskbarOwner();
    TaskbarOwner(const TaskbarOwner&) = delete;
    TaskbarOwner& operator=(const TaskbarOwner&) = delete;

    // Makes this the owner of `window`, a top-level widget not yet shown. The owner covers the
    // work area of the main screen, so a dialog is centred there as over any owner. It must
    // outlive the window: Windows destroys owned windows with their owner.
    void own(QWidget* window);

private:
    struct Native; // the hidden window, on Windows
    std::unique_ptr<Native> native_;
};

} // namespace toolkit
