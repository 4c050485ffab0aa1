// Whole-factor enlargement of pixel art.
#include "toolkit/pixel_art.h"

namespace toolkit {

QPixmap enlargedPixelArt(const QPixmap& picture, int factor)
{
    return picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace toolkit
