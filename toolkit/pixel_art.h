// The program's pictures are small pixel art on the classic light grey.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace toolkit {

// The grey behind every picture: an image strip makes it transparent, a picture box paints it.
inline const QColor kPictureBackground(0xC0, 0xC0, 0xC0);

// The picture enlarged by a whole factor without smoothing, so that it stays crisp.
QPixmap enlargedPixelArt(const QPixmap& picture, int factor);

// An icon of the picture for every size and screen scale: the picture enlarged by the largest
// whole factor that fits, centred, never smoothed. At 125 % and 150 % a 16 px picture stays
// 16 screen pixels in its 20 or 24 (QIcon would smooth its 32 px enlargement down to fit).
QIcon pixelArtIcon(const QPixmap& picture);

} // namespace toolkit
