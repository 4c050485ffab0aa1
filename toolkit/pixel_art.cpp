// Whole-factor enlargement of pixel art.
#include "toolkit/pixel_art.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <utility>

namespace toolkit {
namespace {

// Serves a small picture as an icon at whatever size is requested, enlarged by a whole factor on a
// transparent ground. pixelArtIcon wraps the picture in this engine; paint works out the size in
// device pixels and hands it to pixmap, which scales through enlargedPixelArt. The stored picture
// is set once and only read afterwards.
class PixelArtIconEngine final : public QIconEngine
{
public:
    explicit PixelArtIconEngine(QPixmap picture)
        : picture_(std::move(picture))
    {
    }

    // `size` is in screen pixels: Qt asks for the logical size times the screen's scale.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        Q_UNUSED(state);
        // A null picture has width 0, which the factor below would divide by.
        if (picture_.isNull() || size.isEmpty())
            return {};
        // Division rounds down and the tighter side decides: a 16 x 16 picture in 40 x 50 gets
        // min(2, 3) = 2. A request smaller than the picture divides to 0; the floor of 1 then
        // leaves it cropped evenly.
        const int factor = std::max(
            1, std::min(size.width() / picture_.width(), size.height() / picture_.height()));
        QPixmap shown(size);
        shown.fill(Qt::transparent);
        {
            QPainter painter(&shown);
            const QPixmap enlarged = enlargedPixelArt(picture_, factor);
            painter.drawPixmap((size.width() - enlarged.width()) / 2,
                (size.height() - enlarged.height()) / 2, enlarged);
        }
        if (mode == QIcon::Disabled || mode == QIcon::Selected) {
            QStyleOption option;
            option.palette = QApplication::palette();
            return QApplication::style()->generatedIconPixmap(mode, shown, &option);
        }
        return shown;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device()->devicePixelRatioF();
        QPixmap shown = pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state);
        // At ratio 1.5 a 16-unit rect got 24 pixels; the ratio makes them cover 16 units again,
        // unscaled.
        shown.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), shown);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        Q_UNUSED(mode);
        Q_UNUSED(state);
        return size;
    }

    QIconEngine* clone() const override { return new PixelArtIconEngine(picture_); }

private:
    QPixmap picture_;
};

} // namespace

QPixmap enlargedPixelArt(const QPixmap& picture, int factor)
{
    return picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QIcon pixelArtIcon(const QPixmap& picture)
{
    // QIcon takes ownership of the engine.
    return QIcon(new PixelArtIconEngine(picture));
}

} // namespace toolkit
