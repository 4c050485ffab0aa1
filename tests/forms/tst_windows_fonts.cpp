// The windows' text as Windows draws it, on the real Windows platform: every caption in the
// classic raster font is pixel for pixel what GDI's own TextOut draws of the same face at the
// screen's height for its size (gdi_text.exe), every letter of every caption leaves ink, and
// message boxes and menus use the system's own sans-serif fonts. Run once per prefix: at 96,
// 120 and 144 DPI with Windows' fonts, and without them. Text boxes fall back to other faces
// for characters the classic one lacks.
#include "about/frmAbout.h"
#include "loaded_forms.h"
#include "order/frmMain.h"
#include "startup/frmLogin.h"
#include "toolkit/application.h"
#include "window_test_support.h"

#include <windows.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using Windows = testing_support::LoadedForms;

struct Caption
{
    QWidget* control = nullptr;
    QString text; // as shown: without the "&" of an access key, one line
};

// Every label and button caption of the windows.
QList<Caption> captions(const Windows& windows)
{
    QList<Caption> found;
    for (QWidget* window : windows.all()) {
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            QString text;
            if (auto* label = qobject_cast<QLabel*>(widget); label && !label->pixmap().isNull())
                continue;
            if (auto* label = qobject_cast<QLabel*>(widget))
                text = label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                text = button->text();
            text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            if (!text.trimmed().isEmpty())
                found.append({widget, text});
        }
    }
    return found;
}

qreal screenRatio()
{
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

// The text drawn by the program's own font machinery, black on white as a window's backing
// store holds it, in device pixels.
QImage drawnByQt(const QFont& font, const QString& text)
{
    const qreal ratio = screenRatio();
    const QFontMetrics metrics(font);
    const QSize size(metrics.horizontalAdvance(text) + 16, metrics.height() + 16);
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(8, 8 + metrics.ascent()), text);
    painter.end();
    image.setDevicePixelRatio(1);
    return image;
}

// The part of `image` that holds its ink (anything not white), or a null image.
QImage inkOf(const QImage& image)
{
    const QRect ink = testing_support::inkBounds(
        image, image.rect(), [](QRgb pixel) { return (pixel & 0xffffff) != 0xffffff; });
    if (ink.isNull())
        return {};
    return image.copy(ink).convertToFormat(QImage::Format_RGB32);
}

// The height GDI is asked for a font of this size on this screen, as a Windows form asks it.
int gdiHeight(const QFont& font)
{
    const qreal dpi = 96 * screenRatio();
    return -qRound(font.pointSizeF() * dpi / 72);
}

// The face GDI draws when a program asks for `face`.
QString realisedFace(const QString& face)
{
    LOGFONTW request {};
    request.lfCharSet = DEFAULT_CHARSET;
    face.left(LF_FACESIZE - 1).toWCharArray(request.lfFaceName);
    HFONT font = CreateFontIndirectW(&request);
    HDC dc = CreateCompatibleDC(nullptr);
    wchar_t realised[LF_FACESIZE] = {};
    const HGDIOBJ old = SelectObject(dc, font);
    GetTextFaceW(dc, LF_FACESIZE, realised);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    return QString::fromWCharArray(realised);
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// GDI's drawing of the text, or a null image with the reason in `why`.
QImage drawnByGdi(const QString& face, int height, int weight, const QString& text,
    const QString& file, QString* why)
{
    QProcess gdi;
    gdi.start(QCoreApplication::applicationDirPath() + QStringLiteral("/gdi_text.exe"),
        {face, QString::number(height), QString::number(weight), text, nativePath(file)});
    if (!gdi.waitForFinished(60000) || gdi.exitStatus() != QProcess::NormalExit
        || gdi.exitCode() != 0) {
        *why = QStringLiteral("gdi_text failed: %1 %2")
                   .arg(gdi.errorString(), QString::fromUtf8(gdi.readAllStandardError()));
        return {};
    }
    const QString realised = QString::fromUtf8(gdi.readAllStandardOutput()).trimmed();
    if (realised != QStringLiteral("face=") + face) {
        *why = QStringLiteral("GDI drew %1, not %2").arg(realised, face);
        return {};
    }
    QImage image(file, "PPM");
    if (image.isNull())
        *why = QStringLiteral("cannot read %1").arg(file);
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class tst_WindowsFonts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void captionsAreDrawnAsGdiDrawsThem();
    void everyLetterHasInk();
    void messageBoxesAndMenusUseTheSystemFonts();
    void textBoxesFallBackForCharactersTheFaceLacks();

private:
    std::unique_ptr<Windows> windows_;
};

void tst_WindowsFonts::initTestCase()
{
    testing_support::setUpTestApplication();
    windows_ = std::make_unique<Windows>();
    for (QWidget* window : windows_->all()) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
}

// The classic raster font, at 96, 120 and 144 DPI alike: the same strike as GDI's, glyph for
// glyph and pixel for pixel (a raster strike has no smoothing to differ in).
void tst_WindowsFonts::captionsAreDrawnAsGdiDrawsThem()
{
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    int compared = 0;
    QStringList differ;
    for (const Caption& caption : captions(*windows_)) {
        const QFont font = caption.control->font();
        const QString family = QFontInfo(font).family();
        // Only single lines as GDI draws them: not a caption closed up to fit its box, nor a
        // wrapped paragraph, whose logical positions drift from the device ones by up to
        // 1/64 px a glyph at 125 and 150 %.
        const auto* label = qobject_cast<QLabel*>(caption.control);
        if (family != QStringLiteral("MS Sans Serif") || font.letterSpacing() != 0
            || (label && label->wordWrap()))
            continue;
        const QString file = scratch.filePath(QStringLiteral("%1.ppm").arg(compared));
        QString why;
        const QImage gdi = inkOf(drawnByGdi(
            family, gdiHeight(font), font.bold() ? FW_BOLD : FW_NORMAL, caption.text, file, &why));
        QVERIFY2(!gdi.isNull(), qPrintable(caption.text + QStringLiteral(": ") + why));
        const QImage qt = inkOf(drawnByQt(font, caption.text));
        if (qt != gdi) {
            differ << QStringLiteral("%1 \"%2\": %3x%4 px, GDI %5x%6 px")
                          .arg(caption.control->objectName(), caption.text)
                          .arg(qt.width())
                          .arg(qt.height())
                          .arg(gdi.width())
                          .arg(gdi.height());
            qt.save(file + QStringLiteral(".qt.png"));
        }
        ++compared;
    }
    // The forms' font is the classic one wherever Windows' fonts are installed.
    QVERIFY2(compared >= 15, qPrintable(QStringLiteral("%1 captions compared").arg(compared)));
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join(QStringLiteral("; "))));
}

// Each letter alone, in its caption's font, drawn as a window draws it: none may vanish (as
// the capital I of an 11 px outline font did under grayscale smoothing).
void tst_WindowsFonts::everyLetterHasInk()
{
    QStringList blank;
    int letters = 0;
    for (const Caption& caption : captions(*windows_)) {
        for (const QChar letter : caption.text) {
            if (letter.isSpace())
                continue;
            ++letters;
            if (inkOf(drawnByQt(caption.control->font(), QString(letter))).isNull()) {
                blank << QStringLiteral("'%1' of %2 (%3)")
                             .arg(letter)
                             .arg(caption.control->objectName(),
                                 QFontInfo(caption.control->font()).family());
            }
        }
    }
    QVERIFY(letters > 200);
    QVERIFY2(blank.isEmpty(), qPrintable(blank.join(QStringLiteral(", "))));
}

// The system names its fonts; where GDI has them Qt must use them, and where a prefix lacks
// them the stand-in is the sans-serif Liberation Sans, never the serif face GDI falls back to.
void tst_WindowsFonts::messageBoxesAndMenusUseTheSystemFonts()
{
    NONCLIENTMETRICSW metrics {};
    metrics.cbSize = sizeof(metrics);
    QVERIFY(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    const QString messageFace = QString::fromWCharArray(metrics.lfMessageFont.lfFaceName);
    const QString menuFace = QString::fromWCharArray(metrics.lfMenuFont.lfFaceName);
    auto expected = [](const QString& face) {
        return realisedFace(face) == face ? face : QStringLiteral("Liberation Sans");
    };

    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vilkotti"),
        QStringLiteral("Invalid quantity"), QMessageBox::Ok);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(text);
    QCOMPARE(QFontInfo(text->font()).family(), expected(messageFace));
    const auto* ok = box.findChild<QAbstractButton*>();
    QVERIFY(ok);
    QCOMPARE(QFontInfo(ok->font()).family(), expected(messageFace));

    const QWidget* menuBar = windows_->main->menuWidget();
    QVERIFY(menuBar);
    QCOMPARE(QFontInfo(menuBar->font()).family(), expected(menuFace));
    QCOMPARE(QFontInfo(QApplication::font("QMenu")).family(), expected(menuFace));
}

// A face that Windows has is read alone: Qt reads a font that has substitutes together with its
// fallback faces, going through every installed family before the first window shows. Its text
// boxes still fall back, once a character is missing: a name in Cyrillic or Polish, the
// password mask, is drawn in another face, not as the face's missing-character mark.
void tst_WindowsFonts::textBoxesFallBackForCharactersTheFaceLacks()
{
    const QString classic = toolkit::kClassicFontFamily;
    QCOMPARE(QFont::substitutes(classic).isEmpty(), realisedFace(classic) == classic);

    const QList<QChar> lacking = {QChar(0x0416), QChar(0x0141), QChar(0x25CF)}; // Ж Ł ●
    int boxes = 0;
    for (QWidget* window : windows_->all()) {
        for (const QLineEdit* box : window->findChildren<QLineEdit*>()) {
            ++boxes;
            const QImage missing = inkOf(drawnByQt(box->font(), QString(QChar(0xE000))));
            for (const QChar character : lacking) {
                const QImage drawn = inkOf(drawnByQt(box->font(), QString(character)));
                const QString code
                    = QStringLiteral("%1").arg(character.unicode(), 4, 16, QLatin1Char('0'));
                const QString which
                    = QStringLiteral("U+%1 in %2 (%3)")
                          .arg(code, box->objectName(), QFontInfo(box->font()).family());
                QVERIFY2(!drawn.isNull() && drawn != missing, qPrintable(which));
            }
        }
    }
    QVERIFY(boxes >= 3);
}

QTEST_MAIN(tst_WindowsFonts)
#include "tst_windows_fonts.moc"
