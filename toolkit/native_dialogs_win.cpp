// On Windows the printer dialog is the system's (PrintDlgEx); hiding or rejecting its Qt
// object does not end it. It is a dialog window of class "#32770" on this thread, and a
// posted IDCANCEL ends it the way its Cancel button does.
#include "toolkit/native_dialogs.h"

#include <windows.h>

#include <cwchar>

namespace {

BOOL CALLBACK cancelIfDialog(HWND window, LPARAM /*unused*/)
{
    wchar_t className[8] = {};
    if (IsWindowVisible(window) && GetClassNameW(window, className, 8) > 0
        && std::wcscmp(className, L"#32770") == 0)
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return TRUE; // every one of them
}

} // namespace

namespace toolkit {

void cancelNativeDialogs()
{
    EnumThreadWindows(GetCurrentThreadId(), cancelIfDialog, 0);
}

} // namespace toolkit
