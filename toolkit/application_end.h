// Ending the program once its windows are gone.
#pragma once

namespace toolkit {

// Ends the process with `status` on Qt's Wayland platform; returns elsewhere, for the
// application to be destroyed as usual. Destroying Qt's Wayland connection can hang for good
// (Qt 6.4, and Qt 6.8 still, under load): when the main thread has just handed a pending read to
// Qt's Wayland event thread and that thread, slow to run (as under load), sees the stop
// request first, it quits without cancelling the read, and the frame-callback thread then
// waits forever in wl_display_read_events for it; the destructor waits for that thread.
// Nothing is left to save at this point, and the compositor forgets a client whose
// connection closes, so the process ends without that teardown.
void endBeforeWaylandTeardown(int status);

} // namespace toolkit
