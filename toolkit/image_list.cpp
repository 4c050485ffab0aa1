// Loads and cuts an image strip.
#include "toolkit/image_list.h"

#include "toolkit/pixel_art.h"

#include <QBitmap>

namespace toolkit {

ImageList::ImageList(const QString& resourcePath, QSize imageSize, QColor maskColor)
{
    QPixmap strip(resourcePath);
    if (strip.isNull() || imageSize.isEmpty())
        return;
    strip.setMask(strip.createMaskFromColor(maskColor));
    for (int x = 0; x + imageSize.width() <= strip.width(); x += imageSize.width())
        images_.append(strip.copy(QRect(QPoint(x, 0), imageSize)));
}

QIcon ImageList::icon(qsizetype index) const
{
    // Left to itself, QIcon would smooth the small picture to the screen's pixels.
    return pixelArtIcon(image(index));
}

} // namespace toolkit
