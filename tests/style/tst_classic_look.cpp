// The windows as Fusion draws them on Linux, measured on their pixels at the screen's device
// pixel ratio (1, or 2 with QT_SCALE_FACTOR=2): frame lines clear of the controls in the
// frames, whole check box and option button glyphs, the forms' font in menus, message boxes
// and the printer dialog, and no icons on dialog buttons. Grabs go to artifacts/look.
#include "about/frmAbout.h"
#include "order/frmMain.h"
#include "startup/frmLogin.h"
#include "tests/forms/window_test_support.h"
#include "toolkit/application.h"
#include "toolkit/classic_style.h"
#include "toolkit/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

#include <memory>

namespace {

QString artifactPath(const QString& name)
{
    const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR "/artifacts/look");
    QDir().mkpath(folder);
    return QStringLiteral("%1/%2@%3x.png").arg(folder, name).arg(qRound(qApp->devicePixelRatio()));
}

// The widget alone, without its children, in device pixels.
QImage drawnAlone(QWidget* widget)
{
    const qreal ratio = widget->devicePixelRatioF();
    QImage image(widget->size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(widget->palette().color(QPalette::Window));
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

bool differs(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) > 24;
}

// The first row, from the top, drawn across most of [left, right): the frame's top line.
int firstLineRow(const QImage& image, int left, int right, QRgb background)
{
    for (int y = 0; y < image.height(); ++y) {
        int drawn = 0;
        for (int x = left; x < right; ++x)
            drawn += differs(image.pixel(x, y), background) ? 1 : 0;
        if (drawn * 10 >= (right - left) * 9)
            return y;
    }
    return -1;
}

// The bounding box of what differs from the background in a part of the image.
QRect inkBounds(const QImage& image, const QRect& part, QRgb background)
{
    return testing_support::inkBounds(
        image, part, [background](QRgb pixel) { return differs(pixel, background); });
}

} // namespace

class tst_ClassicLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void framesClearOfTheirControls_data();
    void framesClearOfTheirControls();
    void indicatorsWhole_data();
    void indicatorsWhole();
    void ownWindowsInTheFormsFont();
    void dialogButtonsWithoutIcons();

private:
    std::unique_ptr<frmMain> main_;
};

void tst_ClassicLook::initTestCase()
{
    testing_support::setUpTestApplication();
    main_ = std::make_unique<frmMain>();
    main_->load();
    main_->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    QVERIFY(main_->grab().save(artifactPath(QStringLiteral("frmMain"))));
}

void tst_ClassicLook::framesClearOfTheirControls_data()
{
    QTest::addColumn<QString>("frame");
    for (const char* frame :
        {"mainframe", "FrameTyyppi", "FrameMaara", "FrameTilaaja", "FrameKuva"})
        QTest::newRow(frame) << QString::fromLatin1(frame);
}

// The frame's line runs through its caption's middle, and every control in the frame starts
// below the line (and its etched light row), not on it.
void tst_ClassicLook::framesClearOfTheirControls()
{
    QFETCH(QString, frame);
    auto* box = main_->findChild<QGroupBox*>(frame);
    QVERIFY(box);
    const QImage image = drawnAlone(box);
    image.save(artifactPath(QStringLiteral("frame-") + frame));
    const qreal ratio = image.devicePixelRatio();
    const QRgb background = image.pixel(image.width() / 2, image.height() / 2);

    // The right half of the top edge: past the caption, clear of the corners.
    const int line
        = firstLineRow(image, image.width() / 2, image.width() - int(8 * ratio), background);
    QVERIFY2(line >= 0, "no frame line found");
    const QFontMetrics metrics(box->font());
    const QString below
        = QStringLiteral("line at %1, below the caption (%2 high)").arg(line).arg(metrics.height());
    QVERIFY2(line < metrics.height() * ratio, qPrintable(below));

    // The window's controls over the frame, whichever widget holds them.
    int checked = 0;
    const QRect frameArea(QPoint(), box->size());
    for (const QWidget* control : main_->findChildren<QWidget*>()) {
        const QString name = control->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || !control->isVisible()
            || control->isWindow() || qobject_cast<const QGroupBox*>(control)
            || control->isAncestorOf(box))
            continue;
        const QRect area(box->mapFromGlobal(control->mapToGlobal(QPoint())), control->size());
        if (!area.intersects(frameArea))
            continue;
        ++checked;
        const int top = qRound(area.top() * ratio);
        const QString onTheLine
            = QStringLiteral("%1 starts at device row %2, on the frame line at %3")
                  .arg(name)
                  .arg(top)
                  .arg(line);
        QVERIFY2(top > line + qCeil(ratio), qPrintable(onTheLine));
    }
    QVERIFY2(checked > 0, "no control over the frame");
}

void tst_ClassicLook::indicatorsWhole_data()
{
    QTest::addColumn<QString>("button");
    const auto buttons = main_->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        if (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button))
            QTest::newRow(qPrintable(button->objectName())) << button->objectName();
    }
}

// The circle or box is as tall as it is wide, and ends above the control's last row.
void tst_ClassicLook::indicatorsWhole()
{
    QFETCH(QString, button);
    auto* control = main_->findChild<QAbstractButton*>(button);
    QVERIFY(control);
    const QImage image = control->grab().toImage();
    image.save(artifactPath(QStringLiteral("indicator-") + button));
    const qreal ratio = image.devicePixelRatio();
    const QRgb background = image.pixel(image.width() - 1, 0);
    const int metric = qobject_cast<QRadioButton*>(control) ? QStyle::PM_ExclusiveIndicatorWidth
                                                            : QStyle::PM_IndicatorWidth;
    const int indicatorWidth
        = control->style()->pixelMetric(QStyle::PixelMetric(metric), nullptr, control);
    const QRect glyph = inkBounds(
        image, QRect(0, 0, qCeil((indicatorWidth + 1) * ratio), image.height()), background);
    QVERIFY2(!glyph.isEmpty(), "no indicator drawn");
    const QString filled = QStringLiteral("the glyph %1 fills the whole height %2")
                               .arg(glyph.height())
                               .arg(image.height());
    QVERIFY2(glyph.bottom() < image.height() - 1 || glyph.top() > 0, qPrintable(filled));
    QVERIFY2(qAbs(glyph.height() - glyph.width()) <= 1,
        qPrintable(QStringLiteral("glyph %1 x %2: cut").arg(glyph.width()).arg(glyph.height())));
}

// The windows of their own that do not inherit a form's font take the forms' font anyway.
void tst_ClassicLook::ownWindowsInTheFormsFont()
{
    const QFontInfo form(main_->font());
    QCOMPARE(form.family(), QFontInfo(toolkit::formFont()).family());
    const auto sameFont = [&form](const QWidget* widget, const QString& what) {
        const QFontInfo shown(widget->font());
        if (shown.family() == form.family() && shown.pixelSize() == form.pixelSize())
            return true;
        qWarning("%s: %s %d px, the forms: %s %d px", qPrintable(what), qPrintable(shown.family()),
            shown.pixelSize(), qPrintable(form.family()), form.pixelSize());
        return false;
    };

    for (const char* name : {"mnuFile", "mnuHelp"}) {
        auto* menu = main_->findChild<QMenu*>(QLatin1String(name));
        QVERIFY(menu);
        menu->popup(main_->mapToGlobal(QPoint(0, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        menu->grab().save(artifactPath(QLatin1String(name)));
        QVERIFY(sameFont(menu, QLatin1String(name)));
        menu->hide();
    }

    bool boxChecked = false;
    testing_support::MessageBoxAnswerer answerer([&](const testing_support::ShownBox& shown) {
        QMessageBox* box = shown.box;
        box->grab().save(artifactPath(QStringLiteral("msgBox")));
        boxChecked = sameFont(box, QStringLiteral("message box"));
        for (QAbstractButton* button : box->buttons())
            boxChecked = boxChecked && sameFont(button, QStringLiteral("message box button"));
        return true;
    });
    toolkit::msgBox(
        main_.get(), QStringLiteral("You are out of vilkottis. Time to grow some more."));
    QVERIFY(boxChecked);

    QPrinter printer;
    QPrintDialog dialog(&printer, main_.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.grab().save(artifactPath(QStringLiteral("printer-dialog")));
    QVERIFY(sameFont(&dialog, QStringLiteral("printer dialog")));
    dialog.reject();
}

// No push button of any window carries an icon, even where the desktop asks for icons on
// dialog buttons, as Qt's own desktop themes on X11 and Wayland do (Fusion then gave one to the
// message box's OK only; the offscreen platform asks for none, so this asks in its place).
void tst_ClassicLook::dialogButtonsWithoutIcons()
{
    class DesktopWantsIcons final : public QProxyStyle
    {
    public:
        DesktopWantsIcons()
            : QProxyStyle(QStringLiteral("fusion"))
        {
        }
        int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
            QStyleHintReturn* returnData) const override
        {
            return hint == SH_DialogButtonBox_ButtonsHaveIcons
                ? 1
                : QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    };
    QApplication::setStyle(new toolkit::ClassicStyle(new DesktopWantsIcons));

    const auto withIcon = [](const QWidget* window) {
        QStringList found;
        for (const QPushButton* button : window->findChildren<QPushButton*>()) {
            if (!button->icon().isNull())
                found << button->text();
        }
        return found.join(QStringLiteral(", "));
    };

    QString boxButtons = QStringLiteral("(no box)");
    testing_support::MessageBoxAnswerer answerer([&](const testing_support::ShownBox& shown) {
        boxButtons = withIcon(shown.box);
        return true;
    });
    toolkit::msgBox(main_.get(), QStringLiteral("System Information Is Unavailable At This Time"));
    QCOMPARE(boxButtons, QString());

    frmLogin login;
    login.load();
    QCOMPARE(withIcon(&login), QString());
    frmAbout about(main_.get());
    about.load();
    QCOMPARE(withIcon(&about), QString());
    QPrinter printer;
    QPrintDialog dialog(&printer, main_.get());
    QCOMPARE(withIcon(&dialog), QString());
}

QTEST_MAIN(tst_ClassicLook)
#include "tst_classic_look.moc"
