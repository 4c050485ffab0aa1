// Build tool: converts the hand-made XPM pictures to the PNG icons the desktop installs, and
// to the Windows .ico (uncompressed 32-bit entries, so the output depends on the pixels only).
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QtEndian>

#include <cstdio>

namespace {

void appendLe16(QByteArray& out, quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

void appendLe32(QByteArray& out, quint32 value)
{
    const quint32 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

// One icon entry: a BITMAPINFOHEADER of twice the height (colour rows, then the mask rows),
// the BGRA rows bottom-up, then the 1-bit AND mask, also bottom-up, rows padded to 32 bits.
QByteArray iconBitmap(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    const int maskStride = (width + 31) / 32 * 4;

    QByteArray out;
    appendLe32(out, 40);
    appendLe32(out, quint32(width));
    appendLe32(out, quint32(2 * height));
    appendLe16(out, 1); // planes
    appendLe16(out, 32); // bits per pixel
    appendLe32(out, 0); // no compression
    appendLe32(out, quint32(width * height * 4 + maskStride * height));
    for (int i = 0; i < 4; ++i)
        appendLe32(out, 0); // resolution and palette: unused
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            appendLe32(out, image.pixel(x, y)); // 0xAARRGGBB is B, G, R, A in memory order
    }
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < width; ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

QByteArray iconFile(const QList<QImage>& images)
{
    QList<QByteArray> bitmaps;
    for (const QImage& image : images)
        bitmaps.append(iconBitmap(image));

    QByteArray out;
    appendLe16(out, 0);
    appendLe16(out, 1); // an icon, not a cursor
    appendLe16(out, quint16(images.size()));
    auto offset = quint32(6 + 16 * images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        out.append(char(images[i].width() % 256)); // 0 stands for 256
        out.append(char(images[i].height() % 256));
        out.append('\0'); // no palette
        out.append('\0');
        appendLe16(out, 1);
        appendLe16(out, 32);
        appendLe32(out, quint32(bitmaps[i].size()));
        appendLe32(out, offset);
        offset += quint32(bitmaps[i].size());
    }
    for (const QByteArray& bitmap : bitmaps)
        out.append(bitmap);
    return out;
}

bool load(const char* path, QImage& image)
{
    image = QImage(QString::fromLocal8Bit(path), "XPM");
    if (image.isNull())
        (void)std::fprintf(stderr, "xpm2png: cannot read %s\n", path);
    return !image.isNull();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 3) {
        QImage image;
        if (!load(argv[1], image))
            return 1;
        if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
            (void)std::fprintf(stderr, "xpm2png: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc >= 4 && QByteArray(argv[1]) == "--ico") {
        QList<QImage> images;
        for (int i = 3; i < argc; ++i) {
            QImage image;
            if (!load(argv[i], image) || image.width() > 256 || image.height() > 256)
                return 1;
            images.append(image);
        }
        QFile out(QString::fromLocal8Bit(argv[2]));
        if (!out.open(QIODevice::WriteOnly) || out.write(iconFile(images)) < 0 || !out.flush()) {
            (void)std::fprintf(stderr, "xpm2png: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    (void)std::fprintf(stderr,
        "usage: xpm2png picture.xpm picture.png\n"
        "       xpm2png --ico icon.ico picture.xpm...\n");
    return 2;
}
