// Naming the session bus, or none, before Qt connects to it.
#include "toolkit/session_bus.h"

#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>

namespace toolkit {

void noAutolaunchedSessionBus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    // libdbus's own choice before it autolaunches: the user's bus socket in the runtime folder.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray socket = runtime + "/bus";
    struct stat status = {};
    if (!runtime.isEmpty() && ::stat(socket.constData(), &status) == 0
        && S_ISSOCK(status.st_mode)) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket);
        return;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

} // namespace toolkit
