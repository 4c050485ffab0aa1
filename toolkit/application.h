// Application-wide settings every window relies on: the title of message boxes, the icon,
// the default fonts and the pictures in the resources.
#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace toolkit {

// Title of message boxes that give none of their own.
inline constexpr auto kApplicationTitle = "Vilkotti Automation";

// Loads the resources, names the application, sets its icon and the font substitutes, and
// keeps password characters from assistive tools.
// Call once, after the QApplication exists.
void setUpApplication();

// The windows' default font: MS Sans Serif 8.25 pt (Liberation Sans where it is absent).
QFont formFont();

} // namespace toolkit
