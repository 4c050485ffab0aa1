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
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace toolkit
