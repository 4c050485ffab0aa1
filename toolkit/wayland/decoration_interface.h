// Qt's private interface for Wayland window decorations: Qt's own headers where they are
// installed, else the copy of Qt 6.4's declarations (drop that with Qt 6.4).
#pragma once

#if defined(VILKOTTI_QT_PRIVATE_HEADERS)
#include <QtWaylandClient/private/qwaylandabstractdecoration_p.h>
#include <QtWaylandClient/private/qwaylanddecorationplugin_p.h>
#else
#include "toolkit/wayland/qt_decoration_interface.h"
#endif
