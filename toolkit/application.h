// Application-wide settings every window relies on: the title of message boxes, the icon,
// the default fonts and the pictures in the resources.
#pragma once

#include <QFont>
#include <QLatin1String>
#include <QString>

class QWidget;

namespace toolkit {

// The program speaks one language and its texts are exact, so no text goes through tr(): the
// code writes each as a QStringLiteral, and the .ui files mark theirs notr="true".

// Title of message boxes that give none of their own.
inline constexpr auto kApplicationTitle = "Vilkotti Automation";

// The classic desktop font family the windows ask for.
inline constexpr QLatin1String kClassicFontFamily("MS Sans Serif");

// Loads the resources, names the application, sets its icon and the font substitutes, and
// keeps password characters from assistive tools, which read each line edit's whole value
// and an empty picture box as a picture.
// Call once, after the QApplication exists.
void setUpApplication();

// The classic font at a size: the classic family where it is installed, else the first
// installed of its metric-compatible stand-ins (Microsoft Sans Serif, Liberation Sans), asked
// for by its own name.
QFont classicFont(qreal pointSize);

// The windows' default font: the classic font at 8.25 pt.
QFont formFont();

} // namespace toolkit
