// A strip of equally sized pictures, one mask colour made transparent.
#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace toolkit {

class ImageList final
{
public:
    // Cuts the strip at resourcePath into pictures of imageSize, left to right.
    ImageList(const QString& resourcePath, QSize imageSize, QColor maskColor);

    QPixmap image(qsizetype index) const { return images_.value(index); }
    // Crisp at every scale: the picture enlarged by whole factors only (pixelArtIcon).
    QIcon icon(qsizetype index) const;

private:
    QList<QPixmap> images_;
};

} // namespace toolkit
