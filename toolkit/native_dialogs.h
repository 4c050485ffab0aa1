// Ending the operating system's own modal dialogs (on Windows: the printer dialog), which run
// their own message loop that the toolkit's dialog calls cannot end.
#pragma once

namespace toolkit {

// Asks every visible native dialog of this thread to cancel. Each one's loop ends once control
// gets back to it. Does nothing where the toolkit draws all dialogs itself.
void cancelNativeDialogs();

// True while a native dialog of this thread is visible; never where the toolkit draws all
// dialogs itself.
bool nativeDialogOpen();

} // namespace toolkit
