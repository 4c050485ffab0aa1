// Windows has no session bus to autolaunch.
#include "toolkit/session_bus.h"

namespace toolkit {

void noAutolaunchedSessionBus() { }

} // namespace toolkit
