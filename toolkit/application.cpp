// Application-wide set-up shared by the program and its tests.
#include "toolkit/application.h"

#include "resources/pictures.h"
#include "toolkit/password_accessibility.h"
#include "toolkit/system_fonts.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

// Given only a file name, Qt loads every image format plugin to ask whether it reads the file,
// before it tries its own XPM reader; naming the format spares the sign-in that start-up work.
static QPixmap xpmPicture(const QString& path)
{
    QImageReader reader(path, "xpm");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

namespace toolkit {

void setUpApplication()
{
    loadPictureResources();
    QCoreApplication::setOrganizationName(QStringLiteral("vilkotti"));
    QCoreApplication::setApplicationName(QStringLiteral("vilkotti"));
    QIcon icon(xpmPicture(QStringLiteral(":/pictures/vilkotti.xpm")));
    icon.addPixmap(xpmPicture(QStringLiteral(":/pictures/vilkotti-64.xpm"))); // crisp at 200 %
    QApplication::setWindowIcon(icon);
    // Matches the windows to the installed desktop entry (its icon and name in docks).
    QGuiApplication::setDesktopFileName(QStringLiteral("fi.vilkotti.SalesManager"));

    // The windows ask for the classic desktop fonts; where they are missing, the metric
    // compatible Liberation fonts keep the captions inside their boxes.
    QFont::insertSubstitutions(kClassicFontFamily,
        {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    keepSystemFontsSansSerif();

    maskPasswordsForAssistiveTools();
}

QFont classicFont(qreal pointSize)
{
    QFont font(kClassicFontFamily);
    font.setPointSizeF(pointSize);
    return font;
}

QFont formFont()
{
    return classicFont(8.25);
}

} // namespace toolkit
