// Ending the program without Qt's Wayland teardown (see the header).
#include "toolkit/application_end.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace toolkit {

void endBeforeWaylandTeardown(int status)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    static_cast<void>(std::fflush(nullptr)); // stderr is unbuffered; stdout may hold text
    std::_Exit(status);
}

} // namespace toolkit
