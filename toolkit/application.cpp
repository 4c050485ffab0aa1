// Application-wide set-up shared by the program and its tests.
#include "toolkit/application.h"

#include <QApplication>
#include <QIcon>

static void loadResources()
{
    Q_INIT_RESOURCE(vilkotti);
}

namespace toolkit {

void setUpApplication()
{
    loadResources();
    QCoreApplication::setOrganizationName(QStringLiteral("vilkotti"));
    QCoreApplication::setApplicationName(QStringLiteral("vilkotti"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/vilkotti.xpm")));

    // The windows ask for the classic desktop fonts; where they are missing, the metric
    // compatible Liberation fonts keep the captions inside their boxes.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}

QFont formFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    return font;
}

} // namespace toolkit
