// On Windows the message box is the system's own, MessageBoxW: its layout, sound and
// screen-reader support are the ones every Windows program has. It runs its own message loop,
// in which the program's timers still tick; the box disables its owner while it is up, and a
// posted IDCANCEL (toolkit::cancelNativeDialogs) ends it as Esc does.
#include "toolkit/message_box.h"

#include <windows.h>

#include <QWidget>

#include <string>

namespace toolkit {
namespace {

// The window the box is modal over: a system dialog the user is in (the printer dialog, which
// has no Qt window of its own), else the toolkit's choice.
HWND ownerWindow(QWidget* parent)
{
    HWND active = GetActiveWindow();
    if (active && IsWindowVisible(active) && !QWidget::find(reinterpret_cast<WId>(active)))
        return active;
    QWidget* owner = messageBoxOwner(parent);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): a window's id is its HWND on Windows
    return owner ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
}

class SystemMessageBoxService final : public MessageBoxService
{
public:
    void show(QWidget* parent, const QString& prompt, const QString& title) override
    {
        const std::wstring text = prompt.toStdWString();
        const std::wstring caption = title.toStdWString();
        MessageBoxW(ownerWindow(parent), text.c_str(), caption.c_str(), MB_OK | MB_APPLMODAL);
    }
};

} // namespace

MessageBoxService& systemMessageBox()
{
    static SystemMessageBoxService service;
    return service;
}

} // namespace toolkit
