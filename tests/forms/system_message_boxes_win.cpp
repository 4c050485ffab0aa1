// MessageBoxW's boxes: dialogs of class "#32770" whose controls are only static texts and
// buttons, the message being the static that has text (id 0xFFFF on Windows). The printer
// dialog, of the same class, has lists and boxes besides.
#include "system_message_boxes.h"

#include <windows.h>

#include <cwchar>

namespace testing_support {
namespace {

QString windowText(HWND window)
{
    wchar_t text[512] = {};
    const int length = GetWindowTextW(window, text, 512);
    return QString::fromWCharArray(text, length);
}

struct Controls
{
    bool onlyTextsAndButtons = true;
    int visibleButtons = 0;
    QString text;
};

BOOL CALLBACK countControl(HWND control, LPARAM found)
{
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the callback's LPARAM carries the caller's tally
    auto* controls = reinterpret_cast<Controls*>(found);
    wchar_t className[16] = {};
    GetClassNameW(control, className, 16);
    if (_wcsicmp(className, L"Button") == 0)
        controls->visibleButtons += IsWindowVisible(control) ? 1 : 0;
    else if (_wcsicmp(className, L"Static") != 0)
        controls->onlyTextsAndButtons = false;
    else if (controls->text.isEmpty())
        controls->text = windowText(control);
    return TRUE;
}

BOOL CALLBACK addIfMessageBox(HWND window, LPARAM found)
{
    wchar_t className[8] = {};
    if (!IsWindowVisible(window) || GetClassNameW(window, className, 8) == 0
        || std::wcscmp(className, L"#32770") != 0)
        return TRUE;
    Controls controls;
    EnumChildWindows(window, countControl, reinterpret_cast<LPARAM>(&controls));
    if (!controls.onlyTextsAndButtons || controls.visibleButtons == 0 || controls.text.isEmpty())
        return TRUE;
    RECT frame {};
    GetWindowRect(window, &frame);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the callback's LPARAM carries the caller's list
    reinterpret_cast<QList<SystemMessageBox>*>(found)->append({reinterpret_cast<quintptr>(window),
        {windowText(window), controls.text, controls.visibleButtons},
        QRect(QPoint(frame.left, frame.top), QPoint(frame.right - 1, frame.bottom - 1))});
    return TRUE;
}

} // namespace

QList<SystemMessageBox> visibleSystemMessageBoxes()
{
    QList<SystemMessageBox> found;
    EnumThreadWindows(GetCurrentThreadId(), addIfMessageBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

void pressEnter(quintptr window)
{
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the window handle as the list gave it
    auto* box = reinterpret_cast<HWND>(window);
    const LRESULT defaultId = SendMessageW(box, DM_GETDEFID, 0, 0);
    const int id = HIWORD(defaultId) == DC_HASDEFID ? LOWORD(defaultId) : IDOK;
    PostMessageW(
        box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

} // namespace testing_support
