// On Windows the printer dialog is the system's (PrintDlgEx); hiding or rejecting its Qt
// object does not end it. It is a dialog window of class "#32770" on this thread, and a
// posted IDCANCEL ends it the way its Cancel button does.
#include "toolkit/native_dialogs.h"

#include <windows.h>

#include <cwchar>

namespace {

bool isVisibleDialog(HWND window)
{
    wchar_t className[8] = {};
    return IsWindowVisible(window) && GetClassNameW(window, className, 8) > 0
        && std::wcscmp(className, L"#32770") == 0;
}

BOOL CALLBACK cancelIfDialog(HWND window, LPARAM /*unused*/)
{
    if (isVisibleDialog(window))
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return TRUE; // every one of them
}

BOOL CALLBACK stopAtDialog(HWND window, LPARAM found)
{
    if (!isVisibleDialog(window))
        return TRUE;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the callback's LPARAM carries the caller's flag
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

} // namespace

namespace toolkit {

void cancelNativeDialogs()
{
    EnumThreadWindows(GetCurrentThreadId(), cancelIfDialog, 0);
}

bool nativeDialogOpen()
{
    bool found = false;
    EnumThreadWindows(GetCurrentThreadId(), stopAtDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

} // namespace toolkit
