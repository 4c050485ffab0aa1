// The program's pictures are small pixel art on the classic light grey.
#pragma once

#include <QColor>
#include <QPixmap>

namespace toolkit {

// The grey behind every picture: an image strip makes it transparent, a picture box paints it.
inline const QColor kPictureBackground(0xC0, 0xC0, 0xC0);

// The picture enlarged by a whole factor without smoothing, so that it stays crisp.
QPixmap enlargedPixelArt(const QPixmap& picture, int factor);

} // namespace toolkit
