// Windows: the owner is a plain hidden Win32 window. A toolkit window costs three times as much
// to create under Wine (some 15 ms before the sign-in shows) and would never be shown either.
#include "toolkit/taskbar_owner.h"

#include <windows.h>

#include <QWidget>
#include <QWindow>

namespace toolkit {

TaskbarOwner::TaskbarOwner()
{
    RECT workArea {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    HWND owner = CreateWindowExW(0, L"Static", nullptr, WS_POPUP, int(workArea.left),
        int(workArea.top), int(workArea.right - workArea.left), int(workArea.bottom - workArea.top),
        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!owner)
        return;
    native_ = owner;
    window_ = QWindow::fromWinId(WId(owner));
}

TaskbarOwner::~TaskbarOwner()
{
    delete window_;
    if (native_)
        DestroyWindow(static_cast<HWND>(native_));
}

void TaskbarOwner::own(QWidget* window)
{
    if (!window_)
        return;
    window->winId(); // its native window, to be given the owner before it is shown
    window->windowHandle()->setTransientParent(window_);
}

} // namespace toolkit
