// Application-wide set-up shared by the program and its tests.
#include "toolkit/application.h"

#include "toolkit/classic_style.h"
#include "toolkit/line_edit_accessibility.h"
#include "toolkit/password_accessibility.h"
#include "toolkit/picture_box_accessibility.h"
#include "toolkit/system_fonts.h"
#include "toolkit/xpm_picture.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QPixmap>

// The window icon, compiled in: it is read before the sign-in shows.
#include "resources/vilkotti-64.xpm"
#include "resources/vilkotti.xpm"

// Substitutes are named only for a face the system lacks: Qt reads a font that has substitutes
// together with its fallback faces, which on Windows means looking through every installed
// family, tens of milliseconds before the sign-in shows. Without them it looks for a fallback
// only once a character is missing from the face.
// `installed` is QFontDatabase::families(), the installed families themselves: hasFamily()
// would take the desktop's own stand-in (fontconfig's) for the face.
static void substituteWhereMissing(
    const QStringList& installed, const QString& family, const QStringList& substitutes)
{
    if (!installed.contains(family, Qt::CaseInsensitive))
        QFont::insertSubstitutions(family, substitutes);
}

// Where Qt's Wayland platform draws the title bars itself, it draws the program's (the plugin in
// toolkit/wayland/), unless the user names another decoration. Qt finds the plugin beside the
// program in the build tree and in the program's library folder once installed.
static void useOwnTitleBars()
{
#ifdef VILKOTTI_PLUGIN_DIR_FROM_PROGRAM
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath()
        + QStringLiteral("/" VILKOTTI_PLUGIN_DIR_FROM_PROGRAM));
    if (qEnvironmentVariableIsEmpty("QT_WAYLAND_DECORATION"))
        qputenv("QT_WAYLAND_DECORATION", "vilkotti");
#endif
}

namespace toolkit {

void setUpApplication()
{
    useOwnTitleBars();
    QCoreApplication::setOrganizationName(QStringLiteral("vilkotti"));
    QCoreApplication::setApplicationName(QStringLiteral("vilkotti"));
    QIcon icon(QPixmap::fromImage(xpmPicture(vilkotti_xpm)));
    icon.addPixmap(QPixmap::fromImage(xpmPicture(vilkotti_64_xpm))); // crisp at 200 %
    QApplication::setWindowIcon(icon);
    // Matches the windows to the installed desktop entry (its icon and name in docks).
    QGuiApplication::setDesktopFileName(QStringLiteral("fi.vilkotti.SalesManager"));

    // The windows ask for the classic desktop fonts; where they are missing, the metric
    // compatible Liberation fonts keep the captions inside their boxes (the forms' own font asks
    // for its stand-in directly: classicFont).
    const QStringList installed = QFontDatabase::families();
    substituteWhereMissing(installed, kClassicFontFamily,
        {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans")});
    substituteWhereMissing(installed, QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
#ifndef Q_OS_WIN
    // Menus, message boxes and the printer dialog are windows of their own and do not inherit
    // a form's font: give them the forms' font rather than the desktop's (DejaVu Sans on a bare
    // system). Windows gives them its own message and menu fonts.
    QApplication::setFont(formFont());
#endif
    useClassicStyle();
    keepSystemFontsSansSerif();

    maskPasswordsForAssistiveTools();
    installLineEditAccessibility();
    installPictureBoxAccessibility();
}

// A missing family asked for by name is found through its substitutes, and Qt then reads the
// stand-in's fallback faces at once (on Linux a sort of every installed font by fontconfig, about
// 7 % of the work before the sign-in shows) rather than when a character is missing from it.
// Asked for by its own name, the stand-in is found directly.
static QString classicFamily()
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString& candidate : {QString(kClassicFontFamily),
                 QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans")}) {
            if (installed.contains(candidate, Qt::CaseInsensitive))
                return candidate;
        }
        return QString(kClassicFontFamily);
    }();
    return family;
}

QFont classicFont(qreal pointSize)
{
    QFont font(classicFamily());
    font.setPointSizeF(pointSize);
    return font;
}

QFont formFont()
{
    return classicFont(8.25);
}

} // namespace toolkit
