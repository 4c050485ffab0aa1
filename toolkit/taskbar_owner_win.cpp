// Windows: the owner is a plain hidden Win32 window. A toolkit window costs three times as much
// to create under Wine (some 15 ms before the sign-in shows) and would never be shown either.
#include "toolkit/taskbar_owner.h"

#include <windows.h>

#include <QWidget>
#include <QWindow>

namespace toolkit {

struct TaskbarOwner::Native
{
    HWND window = nullptr;
    std::unique_ptr<QWindow> view; // the toolkit's view of it, a foreign window

    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;
    explicit Native(HWND owner)
        : window(owner)
        , view(QWindow::fromWinId(WId(owner)))
    {
    }
    ~Native()
    {
        view.reset();
        DestroyWindow(window);
    }
};

TaskbarOwner::TaskbarOwner()
{
    RECT workArea {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    HWND owner = CreateWindowExW(0, L"Static", nullptr, WS_POPUP, int(workArea.left),
        int(workArea.top), int(workArea.right - workArea.left), int(workArea.bottom - workArea.top),
        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (owner)
        native_ = std::make_unique<Native>(owner);
}

TaskbarOwner::~TaskbarOwner() = default;

void TaskbarOwner::own(QWidget* window)
{
    if (!native_)
        return;
    window->winId(); // its native window, to be given the owner before it is shown
    window->windowHandle()->setTransientParent(native_->view.get());
}

} // namespace toolkit
