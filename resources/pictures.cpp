// Registers the pictures compiled from vilkotti.qrc.
#include "resources/pictures.h"

#include <QtCore/qglobal.h>

void loadPictureResources()
{
    Q_INIT_RESOURCE(vilkotti);
}
