// On Windows the printer dialog is the system's, a native dialog of this thread. The test
// waits from inside the dialog's own message loop, which keeps delivering the toolkit's timers.
#include "printer_dialog.h"

#include "toolkit/native_dialogs.h"

#include <QTest>

namespace testing_support {

bool waitForPrinterDialog()
{
    return QTest::qWaitFor([] { return toolkit::nativeDialogOpen(); });
}

void cancelPrinterDialog()
{
    toolkit::cancelNativeDialogs(); // what its Cancel button and Esc do
}

bool printerDialogOpen()
{
    return toolkit::nativeDialogOpen();
}

} // namespace testing_support
