// The program starts no D-Bus session bus of its own. Qt's accessibility bridge and desktop
// integration connect to the session bus; where the environment names none, libdbus would
// autolaunch one on X11 (dbus-launch), which outlives the program and writes ~/.dbus. The user's
// bus in the runtime folder is still used where it exists, as libdbus would use it. Nothing to
// do on Windows.
#pragma once

namespace toolkit {

// Before the application object: names the session bus, or no bus at all.
void noAutolaunchedSessionBus();

} // namespace toolkit
