// The windows at the screen's device pixel ratio (1, 2 when run with QT_SCALE_FACTOR=2, or
// what the screen's resolution gives on Windows):
// layout in device-independent pixels, no clipped text, centred labels inked at the top of
// their boxes, pixel art scaled by whole pixels, and readable colours in a light and a dark
// palette. Grabs go to artifacts/high-dpi for a look.
#include "about/frmAbout.h"
#include "loaded_forms.h"
#include "order/frmMain.h"
#include "startup/frmLogin.h"
#include "toolkit/image_list.h"
#include "toolkit/twips.h"
#include "window_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using Windows = testing_support::LoadedForms;

bool showAll(const Windows& windows)
{
    for (QWidget* window : windows.all()) {
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return false;
    }
    return true;
}

QString artifactPath(const QString& name)
{
    const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR "/artifacts/high-dpi");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name + QStringLiteral(".png");
}

// The text as drawn: a label with a buddy and every button show "&x" as an underlined x.
QString shownText(const QString& text)
{
    QString shown = text;
    shown.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    return shown;
}

// Where a control draws its text and how it lays it out, or an empty rectangle when it
// shows none.
struct TextBox
{
    QRectF box;
    QString text;
    int flags = 0;
    QRectF shows; // across, what the control shows: the box, and an indent's room beside it
};

TextBox textBox(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return {};
        QRect box = label->contentsRect().adjusted(
            label->margin(), label->margin(), -label->margin(), -label->margin());
        // A framed label insets its text by half an "x" on the aligned side.
        if (label->indent() < 0 && label->frameWidth() > 0) {
            const int inset = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
            if (label->alignment() & Qt::AlignLeft)
                box.setLeft(box.left() + inset);
            if (label->alignment() & Qt::AlignRight)
                box.setRight(box.right() - inset);
        }
        const QRect shows = box;
        // An indent insets the text on the aligned side (and keeps room for ink beside it).
        if (label->indent() > 0) {
            if (label->alignment() & Qt::AlignLeft)
                box.setLeft(box.left() + label->indent());
            if (label->alignment() & Qt::AlignRight)
                box.setRight(box.right() - label->indent());
        }
        const QString text = label->buddy() ? shownText(label->text()) : label->text();
        const int wrap = label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
        return {QRectF(box), text, int(label->alignment()) | wrap, QRectF(shows)};
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (button->text().isEmpty())
            return {};
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox*>(button))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton*>(button))
            contents = QStyle::SE_RadioButtonContents;
        else if (!qobject_cast<QPushButton*>(button))
            return {};
        const QRect box = button->style()->subElementRect(contents, &option, button);
        return {QRectF(box), shownText(button->text()), Qt::AlignLeft | Qt::TextSingleLine,
            QRectF(box)};
    }
    return {};
}

// Every opaque pixel of `picture` appears in `grab` as a ratio × ratio block of exactly its
// colour, somewhere in `area` (device pixels): scaled by whole pixels, with no smoothing.
bool showsPictureSharp(const QImage& grab, const QImage& picture, int ratio, QRect area)
{
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage shown = grab.convertToFormat(QImage::Format_ARGB32);
    const QSize scaled = source.size() * ratio;
    for (int top = area.top(); top + scaled.height() <= area.bottom() + 1; ++top) {
        for (int left = area.left(); left + scaled.width() <= area.right() + 1; ++left) {
            bool all = true;
            for (int y = 0; all && y < scaled.height(); ++y) {
                for (int x = 0; all && x < scaled.width(); ++x) {
                    const QRgb want = source.pixel(x / ratio, y / ratio);
                    all = qAlpha(want) < 255 || shown.pixel(left + x, top + y) == want;
                }
            }
            if (all)
                return true;
        }
    }
    return false;
}

// The smallest rectangle, in device-independent pixels, that holds every pixel of `image`
// that `isInk` picks; a null rectangle when there is none.
template<typename IsInk> QRectF inkBounds(const QImage& image, qreal ratio, IsInk isInk)
{
    const QRect ink = testing_support::inkBounds(image, image.rect(), isInk);
    if (ink.isNull())
        return {};
    return {QPointF(ink.left() / ratio, ink.top() / ratio),
        QPointF((ink.right() + 1) / ratio, (ink.bottom() + 1) / ratio)};
}

// Where the text's ink lands when it is drawn in its box, laid out as the control does, with
// nothing to clip it: rasterised at the screen's ratio, so that hinting has its say.
QRectF inkOf(const QFont& font, const TextBox& shown, qreal ratio)
{
    const int pad = 32;
    const QSizeF canvas = shown.box.size() + QSizeF(2 * pad, 2 * pad);
    QImage image((canvas * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(
        QRectF(QPointF(pad, pad), shown.box.size()), shown.flags | Qt::TextDontClip, shown.text);
    painter.end();

    const QRectF ink = inkBounds(image, ratio, [](QRgb pixel) { return qAlpha(pixel) != 0; });
    return ink.isNull() ? ink : ink.translated(shown.box.topLeft() - QPointF(pad, pad));
}

// The rows and columns where a grabbed widget shows anything but its background, in
// device-independent pixels.
QRectF inkOfGrab(QWidget* widget)
{
    const QPixmap pixmap = widget->grab();
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = widget->palette().color(widget->backgroundRole()).rgb();
    return inkBounds(
        image, pixmap.devicePixelRatio(), [background](QRgb pixel) { return pixel != background; });
}

QString rectText(const QRectF& r)
{
    return QStringLiteral("(%1, %2) to (%3, %4)")
        .arg(r.left(), 0, 'f', 2)
        .arg(r.top(), 0, 'f', 2)
        .arg(r.right(), 0, 'f', 2)
        .arg(r.bottom(), 0, 'f', 2);
}

// WCAG 2 contrast ratio of two colours (1 to 21).
double contrast(QColor a, QColor b)
{
    auto luminance = [](QColor c) {
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF())
            + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour behind a widget: its own background if it fills one, else its parent's.
QColor backgroundBehind(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    }
    return {};
}

QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::AlternateBase, QColor(55, 55, 58));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(60, 60, 64));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
    dark.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(38, 110, 180));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Light, QColor(90, 90, 96));
    dark.setColor(QPalette::Midlight, QColor(75, 75, 80));
    dark.setColor(QPalette::Mid, QColor(40, 40, 42));
    dark.setColor(QPalette::Dark, QColor(20, 20, 22));
    dark.setColor(QPalette::Shadow, Qt::black);
    return dark;
}

} // namespace

class tst_HighDpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { QApplication::setPalette(QPalette()); }

    void noTextIsClipped();
    void pixelArtIsSharp();
    void toolbarPicturesSharpAtEveryScale();
    void centredLabelsKeepTheirTextAtTheTop();
    void everyLabelKeepsItsTextAtTheTop();
    void stockSentenceSharesOneBaseline();
    void coloursStayReadable_data();
    void coloursStayReadable();

private:
    qreal ratio_ = 1;
    QString suffix_;
};

void tst_HighDpi::initTestCase()
{
    testing_support::setUpTestApplication();
    // Set by QT_SCALE_FACTOR, or on Windows by the screen's resolution (120 DPI is 1.25).
    ratio_ = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
        ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
        : QGuiApplication::primaryScreen()->devicePixelRatio();
    suffix_ = QStringLiteral("@%1x").arg(ratio_);
}

void tst_HighDpi::noTextIsClipped()
{
    const Windows windows;
    QVERIFY(showAll(windows));
    int checked = 0;
    QStringList clipped;
    for (QWidget* window : windows.all()) {
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            const TextBox shown = textBox(widget);
            if (shown.box.isEmpty() || !widget->isVisibleTo(window))
                continue;
            const QRectF needed = inkOf(widget->font(), shown, ratio_);
            // Across, the text keeps inside its box; up and down it may cross a frame line
            // but not the control's edge.
            const QRectF visible(shown.shows.left(), 0, shown.shows.width(), widget->height());
            if (!visible.contains(needed)) {
                clipped << QStringLiteral("%1 \"%2\" is drawn over %3, shows %4")
                               .arg(widget->objectName(), shown.text, rectText(needed),
                                   rectText(visible));
            }
            ++checked;
        }
    }
    QVERIFY(checked >= 20);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
}

void tst_HighDpi::pixelArtIsSharp()
{
    const Windows windows;
    QVERIFY(showAll(windows));
    const int whole = qRound(ratio_);
    QCOMPARE(qreal(whole), ratio_);

    auto* picIcon = windows.about->findChild<QLabel*>(QStringLiteral("picIcon"));
    const QImage about = windows.about->grab().toImage();
    const QRect iconArea(picIcon->geometry().topLeft() * whole, picIcon->size() * whole);
    const bool fruitSharp = showsPictureSharp(
        about, QImage(QStringLiteral(":/pictures/vilkotti-fruit.xpm")), whole, iconArea);
    QVERIFY(about.save(artifactPath(QStringLiteral("picIcon") + suffix_)));

    auto* toolBar = windows.main->findChild<QToolBar*>(QStringLiteral("tbToolBar"));
    QAction* print = toolBar->actions().value(0);
    QVERIFY(print);
    QWidget* button = toolBar->widgetForAction(print);
    const QImage shown = button->grab().toImage();
    const toolkit::ImageList strip(
        QStringLiteral(":/pictures/imlIcons.xpm"), QSize(16, 16), QColor(192, 192, 192));
    const bool printerSharp = showsPictureSharp(
        shown, strip.image(3).toImage(), whole, QRect(QPoint(0, 0), shown.size()));
    QVERIFY(shown.save(artifactPath(QStringLiteral("tbToolBar_Print") + suffix_)));
    QVERIFY2(fruitSharp, "the About box's fruit");
    QVERIFY2(printerSharp, "the toolbar's printer");
}

// The toolbar's printer is the 16 px picture enlarged by a whole factor, never smoothed, also
// at 125 % and 150 %, where that factor is 1 (and the button's 20 or 24 screen pixels leave a
// margin round it).
void tst_HighDpi::toolbarPicturesSharpAtEveryScale()
{
    const Windows windows;
    QVERIFY(showAll(windows));
    const int whole = std::max(1, int(std::floor(ratio_ + 1e-9)));
    const toolkit::ImageList strip(
        QStringLiteral(":/pictures/imlIcons.xpm"), QSize(16, 16), QColor(192, 192, 192));
    const QImage printer = strip.image(3).toImage();

    auto* toolBar = windows.main->findChild<QToolBar*>(QStringLiteral("tbToolBar"));
    QWidget* button = toolBar->widgetForAction(toolBar->actions().value(0));
    QVERIFY(button);
    const QImage onToolbar = button->grab().toImage();
    QVERIFY(onToolbar.save(artifactPath(QStringLiteral("tbToolBar_Print") + suffix_)));
    QVERIFY2(showsPictureSharp(onToolbar, printer, whole, onToolbar.rect()), "on the toolbar");

    // The File menu shows no pictures, as the menus of the forms have none.
    auto* print = windows.main->findChild<QAction*>(QStringLiteral("mnuFilePrint"));
    QVERIFY(print);
    QVERIFY(print->icon().isNull());
}

// The centred labels centre across only: drawn, their ink lies where the text lands when it
// is laid out at the top of the box and centred across it.
void tst_HighDpi::centredLabelsKeepTheirTextAtTheTop()
{
    const Windows windows;
    QVERIFY(showAll(windows));
    const qreal devicePixel = 1 / ratio_;
    auto near = [devicePixel](qreal a, qreal b) { return std::abs(a - b) < devicePixel + 1e-9; };
    QStringList misplaced;
    for (const char* name : {"isolabel", "LabelMilleSec", "LabelHinta"}) {
        auto* label = windows.main->findChild<QLabel*>(QString::fromLatin1(name));
        QVERIFY(label);
        const QRectF shown = inkOfGrab(label);
        const int wrap = label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
        const QRectF atTop = inkOf(label->font(),
            {QRectF(label->contentsRect()), label->text(),
                int(Qt::AlignHCenter | Qt::AlignTop) | wrap, QRectF(label->contentsRect())},
            ratio_);
        if (!near(shown.top(), atTop.top()) || !near(shown.bottom(), atTop.bottom())
            || !near(shown.left(), atTop.left()) || !near(shown.right(), atTop.right())) {
            misplaced << QStringLiteral("%1 inks %2, top-aligned text would ink %3")
                             .arg(QLatin1String(name), rectText(shown), rectText(atTop));
        }
    }
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced.join(QStringLiteral("; "))));
}

// Every label of every window draws its text from the top of its box, as a native label does
// (Qt's own default centres it up and down).
void tst_HighDpi::everyLabelKeepsItsTextAtTheTop()
{
    const Windows windows;
    QVERIFY(showAll(windows));
    const qreal devicePixel = 1 / ratio_;
    int checked = 0;
    QStringList misplaced;
    for (QWidget* window : windows.all()) {
        for (QLabel* label : window->findChildren<QLabel*>()) {
            TextBox shown = textBox(label);
            if (shown.box.isEmpty() || !label->isVisibleTo(window) || label->frameWidth() > 0)
                continue;
            const QRectF drawn = inkOfGrab(label);
            shown.flags = (shown.flags & ~int(Qt::AlignVertical_Mask)) | Qt::AlignTop;
            const QRectF atTop = inkOf(label->font(), shown, ratio_);
            if (drawn.isNull() || std::abs(drawn.top() - atTop.top()) >= devicePixel + 1e-9) {
                misplaced << QStringLiteral("%1 inks from %2, top-aligned text from %3")
                                 .arg(label->objectName())
                                 .arg(drawn.top())
                                 .arg(atTop.top());
            }
            ++checked;
        }
    }
    QVERIFY(checked >= 10);
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced.join(QStringLiteral("; "))));
}

// "There are", the count and "vilkottis left. ..." read as one sentence: none of their letters
// reaches below the line, so their ink ends on one row.
void tst_HighDpi::stockSentenceSharesOneBaseline()
{
    const Windows windows;
    QVERIFY(showAll(windows));
    QList<qreal> baselines;
    for (const char* name : {"LabelMille1", "LabelMilleSec", "LabelMilleEnd"}) {
        auto* label = windows.main->findChild<QLabel*>(QString::fromLatin1(name));
        QVERIFY(label);
        const QRectF ink = inkOfGrab(label);
        QVERIFY2(!ink.isEmpty(), name);
        baselines << label->y() + ink.bottom();
    }
    QCOMPARE(baselines[1], baselines[0]);
    QCOMPARE(baselines[2], baselines[0]);
}

void tst_HighDpi::coloursStayReadable_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << QPalette();
    QTest::newRow("dark") << darkPalette();
}

// Every text reads on what lies behind it, in a light and in a dark theme; on the light face the
// colours the windows fix (the About box's black captions and etched line) stay as designed,
// and the picture's grey stays whatever the theme.
void tst_HighDpi::coloursStayReadable()
{
    QFETCH(QPalette, palette);
    QApplication::setPalette(palette);
    const bool light = palette.color(QPalette::Window).lightnessF() >= 0.5;
    const Windows windows;
    QVERIFY(showAll(windows));

    int checked = 0;
    QStringList unreadable;
    for (QWidget* window : windows.all()) {
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(window) || textBox(widget).box.isEmpty())
                continue;
            const QColor text = widget->palette().color(widget->foregroundRole());
            const QColor behind = backgroundBehind(widget);
            if (contrast(text, behind) < 4.5) {
                unreadable << QStringLiteral("%1: %2 on %3")
                                  .arg(widget->objectName(), text.name(), behind.name());
            }
            ++checked;
        }
        QVERIFY(window->grab().save(artifactPath(window->objectName() + QLatin1Char('-')
            + QString::fromLatin1(QTest::currentDataTag()) + suffix_)));
    }
    QVERIFY(checked >= 20);
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));

    const frmAbout* about = windows.about.get();
    auto colour = [about](const char* name, QPalette::ColorRole role) {
        return about->findChild<QWidget*>(QString::fromLatin1(name))->palette().color(role);
    };
    QCOMPARE(colour("picIcon", QPalette::Window), QColor(192, 192, 192));
    if (light) {
        QCOMPARE(colour("Line1_1", QPalette::Window), QColor(128, 128, 128));
        QCOMPARE(colour("Line1_0", QPalette::Window), QColor(Qt::white));
        for (const char* label : {"lblTitle", "lblDescription", "lblDisclaimer"})
            QCOMPARE(colour(label, QPalette::WindowText), QColor(Qt::black));
    }
    QCOMPARE(colour("lblVersion", QPalette::WindowText), palette.color(QPalette::WindowText));
}

QTEST_MAIN(tst_HighDpi)
#include "tst_high_dpi.moc"
