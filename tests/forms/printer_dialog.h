// The printer dialog as a test sees it: the toolkit's own dialog, or on Windows the system's
// (PrintDlgEx), which runs its own message loop and is no Qt widget.
#pragma once

namespace testing_support {

// Waits until the printer dialog is up; false when it does not come.
bool waitForPrinterDialog();

// Cancels the open printer dialog as its Esc key does.
void cancelPrinterDialog();

// True while a printer dialog is still up.
bool printerDialogOpen();

} // namespace testing_support
