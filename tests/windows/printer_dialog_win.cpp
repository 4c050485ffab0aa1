// On Windows the printer dialog is the system's: a visible dialog window (class "#32770") of
// this thread. The test waits from inside the dialog's own message loop, which keeps
// delivering the toolkit's timers.
#include "printer_dialog.h"

#include "toolkit/native_dialogs.h"

#include <QTest>

#include <windows.h>

#include <cwchar>

namespace testing_support {
namespace {

BOOL CALLBACK findDialog(HWND window, LPARAM found)
{
    wchar_t className[8] = {};
    if (IsWindowVisible(window) && GetClassNameW(window, className, 8) > 0
        && std::wcscmp(className, L"#32770") == 0) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

HWND openDialog()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

} // namespace

bool waitForPrinterDialog()
{
    return QTest::qWaitFor([] { return openDialog() != nullptr; });
}

void cancelPrinterDialog()
{
    toolkit::cancelNativeDialogs(); // what its Cancel button and Esc do
}

bool printerDialogOpen()
{
    return openDialog() != nullptr;
}

} // namespace testing_support
