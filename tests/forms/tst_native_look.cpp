// The windows beside what Windows itself draws, on the real Windows platform, as the screen
// shows them (grabbed from the window, not rendered again): every frame closed on its four
// sides, the menu bar the system's size, tooltips in the system's tooltip text colour, the
// message box the system's own, access keys as the keyboard cues say, Page Setup without a
// printer, and the forms beside the same forms made of native controls (native_forms.exe).
// Run at 96, 120 and 144 DPI, with the visual style on (as Windows 10 and 11 have it) and off.
#include "loaded_forms.h"
#include "order/frmMain.h"
#include "printer_dialog.h"
#include "startup/frmLogin.h"
#include "system_message_boxes.h"
#include "toolkit/message_box.h"
#include "window_test_support.h"

#include <windows.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

QString artifactPath(const QString& name)
{
    const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR "/artifacts/native-look");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name + QStringLiteral(".png");
}

// What the screen shows of a window's client area, in device pixels.
QImage onScreen(QWidget* window)
{
    return window->screen()
        ->grabWindow(window->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The device pixels of a rectangle in a window's coordinates: each edge rounded on its own,
// as the window's surface places it.
QRect devicePixels(const QRect& r, qreal ratio)
{
    const int left = int(std::lround(r.left() * ratio));
    const int top = int(std::lround(r.top() * ratio));
    const int right = int(std::lround((r.right() + 1) * ratio)) - 1;
    const int bottom = int(std::lround((r.bottom() + 1) * ratio)) - 1;
    return {QPoint(left, top), QPoint(right, bottom)};
}

// True when some row (`across`) or column of `span` differs from the background along at
// least 90 % of its length: a frame's line lies there.
bool hasLine(const QImage& image, QRect span, bool across, QRgb background)
{
    const auto differs = [&](int x, int y) {
        const QRgb pixel = image.pixel(x, y);
        return std::abs(qRed(pixel) - qRed(background))
            + std::abs(qGreen(pixel) - qGreen(background))
            + std::abs(qBlue(pixel) - qBlue(background))
            > 24;
    };
    span = span.intersected(image.rect());
    if (across) {
        for (int y = span.top(); y <= span.bottom(); ++y) {
            int marked = 0;
            for (int x = span.left(); x <= span.right(); ++x)
                marked += differs(x, y) ? 1 : 0;
            if (marked * 10 >= span.width() * 9)
                return true;
        }
        return false;
    }
    for (int x = span.left(); x <= span.right(); ++x) {
        int marked = 0;
        for (int y = span.top(); y <= span.bottom(); ++y)
            marked += differs(x, y) ? 1 : 0;
        if (marked * 10 >= span.height() * 9)
            return true;
    }
    return false;
}

} // namespace

class tst_NativeLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void framesAreClosedOnFourSides();
    void menuBarIsTheSystemsSize();
    void tooltipTextIsTheSystemColour();
    void messageBoxIsTheSystemsOwn();
    void accessKeysShowAsTheSystemSays();
    void pageSetupSaysWhyWithoutAPrinter();
    void formsMatchTheNativeOnes_data();
    void formsMatchTheNativeOnes();

private:
    qreal ratio_ = 1;
    QString suffix_;
};

void tst_NativeLook::initTestCase()
{
    testing_support::setUpTestApplication();
    ratio_ = QGuiApplication::primaryScreen()->devicePixelRatio();
    suffix_ = QStringLiteral("@%1x").arg(ratio_);
}

// Each group box's frame, as the screen shows it, has its line on the top (beside the
// caption), the left, the right and the bottom.
void tst_NativeLook::framesAreClosedOnFourSides()
{
    testing_support::LoadedForms windows;
    frmMain* window = windows.main.get();
    QVERIFY(testing_support::showActive(window));
    QImage shown;
    QVERIFY(QTest::qWaitFor([&] {
        shown = onScreen(window);
        return shown.size() == (window->size() * ratio_);
    }));
    shown.save(artifactPath(QStringLiteral("order-window") + suffix_));
    const QRgb background = window->palette().color(QPalette::Window).rgb();

    const QList<QGroupBox*> frames = window->findChildren<QGroupBox*>();
    QVERIFY(frames.size() >= 5);
    QStringList open;
    for (QGroupBox* frame : frames) {
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect line = frame->style()->subControlRect(
            QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, frame);
        const QRect label = frame->style()->subControlRect(
            QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
        const QRect box
            = devicePixels(QRect(frame->mapTo(window, line.topLeft()), line.size()), ratio_);
        const int labelEnd = int(std::lround(frame->mapTo(window, label.topRight()).x() * ratio_));
        const int depth = int(std::ceil(2 * ratio_));
        const int inset = int(std::ceil(8 * ratio_)); // clear of rounded corners
        const QRect top(
            QPoint(labelEnd + inset, box.top()), QPoint(box.right() - inset, box.top() + depth));
        const QRect bottom(QPoint(box.left() + inset, box.bottom() - depth),
            QPoint(box.right() - inset, box.bottom()));
        const QRect left(QPoint(box.left(), box.top() + inset),
            QPoint(box.left() + depth, box.bottom() - inset));
        const QRect right(QPoint(box.right() - depth, box.top() + inset),
            QPoint(box.right(), box.bottom() - inset));
        QStringList missing;
        if (!hasLine(shown, top, true, background))
            missing << QStringLiteral("top");
        if (!hasLine(shown, bottom, true, background))
            missing << QStringLiteral("bottom");
        if (!hasLine(shown, left, false, background))
            missing << QStringLiteral("left");
        if (!hasLine(shown, right, false, background))
            missing << QStringLiteral("right");
        if (!missing.isEmpty())
            open << QStringLiteral("%1 (%2)").arg(
                frame->objectName(), missing.join(QLatin1Char('/')));
    }
    QVERIFY2(open.isEmpty(),
        qPrintable(QStringLiteral("open frames: ") + open.join(QStringLiteral(", "))));
}

// The menu bar is as tall as the system's at the screen's resolution (SM_CYMENU), and its text
// and its menus' are the system's menu font at that resolution: at 125 % Tahoma of 14 device
// pixels, as the system's menus draw it, not Qt's 96 DPI font scaled (13.75).
void tst_NativeLook::menuBarIsTheSystemsSize()
{
    testing_support::LoadedForms windows;
    QVERIFY(testing_support::showActive(windows.main.get()));
    const auto dpi = UINT(std::lround(96 * ratio_));
    QMenuBar* bar = windows.main->menuBar();
    const int system = GetSystemMetricsForDpi(SM_CYMENU, dpi);
    const int shown
        = devicePixels(QRect(bar->mapTo(windows.main.get(), QPoint(0, 0)), bar->size()), ratio_)
              .height();
    QVERIFY2(std::abs(shown - system) <= 1,
        qPrintable(QStringLiteral("%1 device pixels, the system's %2").arg(shown).arg(system)));
    NONCLIENTMETRICSW metrics {};
    metrics.cbSize = sizeof(metrics);
    QVERIFY(SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi));
    const qreal pixels = bar->font().pointSizeF() * dpi / 72.0;
    QCOMPARE(qRound(pixels * 100), -int(metrics.lfMenuFont.lfHeight) * 100);
    for (QMenu* menu : windows.main->findChildren<QMenu*>()) {
        QCOMPARE(qRound(menu->font().pointSizeF() * dpi / 72.0 * 100),
            -int(metrics.lfMenuFont.lfHeight) * 100);
    }
}

// A tooltip's text is drawn in COLOR_INFOTEXT, as the system's own tooltips draw theirs, not
// in the visual style's grey.
void tst_NativeLook::tooltipTextIsTheSystemColour()
{
    testing_support::LoadedForms windows;
    frmMain* window = windows.main.get();
    QVERIFY(testing_support::showActive(window));
    QToolTip::showText(window->mapToGlobal(QPoint(40, 40)), QStringLiteral("Print"), window);
    QWidget* tip = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        const auto tops = QApplication::topLevelWidgets();
        for (QWidget* top : tops) {
            if (top->inherits("QTipLabel") && top->isVisible())
                tip = top;
        }
        return tip && QTest::qWaitForWindowExposed(tip);
    }));
    QImage shown;
    const QColor system(GetRValue(GetSysColor(COLOR_INFOTEXT)),
        GetGValue(GetSysColor(COLOR_INFOTEXT)), GetBValue(GetSysColor(COLOR_INFOTEXT)));
    // The darkest pixel of the drawn tip is its text's (smoothing only lightens it).
    const auto darkest = [&] {
        QRgb found = qRgb(255, 255, 255);
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (qGray(shown.pixel(x, y)) < qGray(found))
                    found = shown.pixel(x, y);
            }
        }
        return QColor(found);
    };
    QVERIFY(QTest::qWaitFor([&] {
        shown = onScreen(tip);
        return !shown.isNull() && darkest() != QColor(Qt::white);
    }));
    shown.save(artifactPath(QStringLiteral("tooltip") + suffix_));
    QCOMPARE(tip->palette().color(QPalette::ToolTipText), system);
    const QColor ink = darkest();
    QVERIFY2(std::abs(ink.red() - system.red()) + std::abs(ink.green() - system.green())
                + std::abs(ink.blue() - system.blue())
            <= 48,
        qPrintable(QStringLiteral("text %1, system %2").arg(ink.name(), system.name())));
    QToolTip::hideText();
}

// The sign-in's "Invalid Password" box is the system's MessageBoxW, modal over the sign-in:
// the same size, text and button as the box a plain Win32 program shows with the same words.
void tst_NativeLook::messageBoxIsTheSystemsOwn()
{
    testing_support::LoadedForms windows;
    frmLogin* login = windows.login.get();
    QVERIFY(testing_support::showActive(login));
    const auto loginWindow = reinterpret_cast<HWND>(login->winId());
    const QString text = QStringLiteral("Invalid Password, the police is on the way.");
    const QString title = QStringLiteral("Login");

    struct Seen
    {
        QSize size;
        HWND owner = nullptr;
        bool ownerEnabled = true;
        int buttons = 0;
        QString text;
    };
    Seen program, native;
    const auto look = [](Seen& seen) {
        return [&seen](const testing_support::ShownBox& shown) {
            const QList<testing_support::SystemMessageBox> boxes
                = testing_support::visibleSystemMessageBoxes();
            if (boxes.isEmpty())
                return true;
            const auto box = reinterpret_cast<HWND>(boxes.first().window);
            seen.size = boxes.first().frame.size();
            seen.owner = GetWindow(box, GW_OWNER);
            seen.ownerEnabled = seen.owner && IsWindowEnabled(seen.owner);
            seen.buttons = shown.message.buttonCount;
            seen.text = shown.message.text;
            return true;
        };
    };
    {
        testing_support::MessageBoxAnswerer answerer(look(program));
        login->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("x"));
        login->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen[0].title, title);
    }
    {
        testing_support::MessageBoxAnswerer answerer(look(native));
        const std::wstring wideText = text.toStdWString();
        const std::wstring wideTitle = title.toStdWString();
        MessageBoxW(loginWindow, wideText.c_str(), wideTitle.c_str(), MB_OK);
        QCOMPARE(answerer.seen.size(), 1);
    }
    QCOMPARE(program.text, text);
    QCOMPARE(program.buttons, 1);
    QCOMPARE(program.owner, loginWindow);
    QVERIFY(!program.ownerEnabled); // modal over the sign-in
    QVERIFY(IsWindowEnabled(loginWindow)); // and the sign-in back once it has gone
    QCOMPARE(program.size, native.size);
    QCOMPARE(program.text, native.text);
}

// With Windows 10's keyboard cues (the Windows-like prefixes) a caption's access key is
// underlined only once the keyboard has been used (Alt pressed); where the system shows cues
// always (Wine's own default, the bare prefix) it is underlined from the start.
void tst_NativeLook::accessKeysShowAsTheSystemSays()
{
    BOOL cues = TRUE;
    QVERIFY(SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &cues, 0));
    qInfo("keyboard cues: %s", cues ? "always shown" : "shown once the keyboard is used");
    testing_support::LoadedForms windows;
    frmLogin* login = windows.login.get();
    QVERIFY(testing_support::showActive(login));
    auto* label = login->findChild<QLabel*>(QStringLiteral("lblLabels_1")); // "&Password:"
    QVERIFY(label);
    const auto inkBottom = [label] {
        label->repaint();
        const QImage shown
            = onScreen(label->window())
                  .copy(devicePixels(
                      QRect(label->mapTo(label->window(), QPoint(0, 0)), label->size()),
                      label->devicePixelRatioF()));
        const QRgb background = label->palette().color(label->backgroundRole()).rgb();
        return testing_support::inkBounds(shown, shown.rect(), [background](QRgb pixel) {
            return qGray(pixel) + 64 < qGray(background);
        }).bottom();
    };
    const int before = inkBottom();
    QTest::keyClick(login, Qt::Key_Alt);
    int after = before;
    QVERIFY(QTest::qWaitFor([&] {
        after = inkBottom();
        return !cues ? after > before : true;
    }));
    if (cues)
        QCOMPARE(after, before); // underlined from the start
    else
        QVERIFY2(after > before, "the underline comes with the Alt key");
    QVERIFY(before > 0);
}

// File > Page Setup opens the system's printer dialog where a printer is installed (the
// Windows-like prefixes have one); where none is (the bare prefix), it says why nothing opens.
void tst_NativeLook::pageSetupSaysWhyWithoutAPrinter()
{
    const bool printerInstalled = !QPrinterInfo::availablePrinters().isEmpty();
    testing_support::LoadedForms windows;
    QVERIFY(testing_support::showActive(windows.main.get()));
    testing_support::MessageBoxAnswerer answerer;
    bool dialogSeen = false;
    if (printerInstalled) {
        QTimer::singleShot(0, this, [&] {
            dialogSeen = testing_support::waitForPrinterDialog();
            testing_support::cancelPrinterDialog();
        });
    }
    windows.main->findChild<QAction*>(QStringLiteral("mnuFilePageSetup"))->trigger();
    if (printerInstalled) {
        QVERIFY(dialogSeen);
        QVERIFY(answerer.seen.isEmpty());
        return;
    }
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Vilkotti Automation"));
    QCOMPARE(answerer.seen[0].text,
        QStringLiteral("No printer is installed. Install a printer to set up the page."));
}

// The sign-in, About and the order window's own controls beside the same forms made of native
// controls (native_forms.exe) at the same twips and DPI: every control's edges on the same
// device pixels, and each label's text inked where the native label inks it. The differences
// that stay, each allowed only as far as it goes:
// - an edge may lie one device pixel apart: Qt places the controls in device-independent
//   pixels (the form's twips at 96 DPI, 248 twips being 17 of them) and rounds each edge at the
//   screen's scale, where Windows rounds each position and size from the twips (MulDiv), so
//   where a twips value is no whole pixel at 96 DPI or the scale makes a half pixel, the two
//   roundings can part; for the same reason, at 125 and 150 % a label inside frames may sit at
//   a half device pixel and its text a pixel above or below the native one;
// - at 120 and 144 DPI a wrapped label's lines may each lie a device pixel further apart than
//   GDI's, and an access key's underline a device pixel lower and a pixel shorter or longer:
//   Qt takes the line pitch and the underline's place from the strike's metrics at the scale.
//   Not yet mended. At 96 DPI where the text starts, left and top, is the native place exactly;
// - the order window's title (Arial 24 pt, centred, two lines; Liberation Sans under Wine):
//   a pixel narrower or wider, and at 120 and 144 DPI its second line up to 4 device pixels
//   lower: Qt's line spacing of the outline face at the scale. Not yet mended.
struct Allowance
{
    int left = 0; // how far the text's left end may lie from the native one
    int right = 1; // and its right end (the last glyph's smoothing or underline)
    int up = 0; // how far its top may lie above or below
    int lower = 0; // how much further down its bottom may end
};

Allowance allowanceFor(const QWidget* control, const QRect& nativeInk, qreal ratio)
{
    Allowance allowed;
    const bool scaled = ratio > 1;
    const auto* label = qobject_cast<const QLabel*>(control);
    if (label && scaled) {
        const int lineHeight = int(std::lround(QFontMetrics(label->font()).lineSpacing() * ratio));
        const int lines = 1 + (nativeInk.bottom() - nativeInk.top()) / std::max(1, lineHeight);
        allowed.up = 1;
        allowed.lower = (label->wordWrap() ? lines - 1 : 0) + (label->buddy() ? 1 : 0);
    }
    if (control->objectName() == QLatin1String("isolabel")) {
        allowed.left = 1;
        allowed.lower = scaled ? 4 : 1;
    }
    return allowed;
}

void tst_NativeLook::formsMatchTheNativeOnes_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("sign-in") << QStringLiteral("login");
    QTest::newRow("About") << QStringLiteral("about");
    QTest::newRow("order window") << QStringLiteral("main");
}

void tst_NativeLook::formsMatchTheNativeOnes()
{
    QFETCH(QString, form);
    QProcess native;
    native.start(
        QCoreApplication::applicationDirPath() + QStringLiteral("/native_forms.exe"), {form});
    QVERIFY(native.waitForFinished(60000));
    QCOMPARE(native.exitCode(), 0);
    struct Shown
    {
        QRect rect;
        QRect ink;
    };
    QMap<QString, Shown> expected;
    const QStringList lines = QString::fromUtf8(native.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList f = line.trimmed().split(QLatin1Char(' '));
        QVERIFY2(f.size() >= 6, qPrintable(line));
        Shown shown {
            QRect(QPoint(f[1].toInt(), f[2].toInt()), QPoint(f[3].toInt(), f[4].toInt())), {}};
        if (f.size() == 10)
            shown.ink
                = QRect(QPoint(f[6].toInt(), f[7].toInt()), QPoint(f[8].toInt(), f[9].toInt()));
        expected.insert(f[0], shown);
    }
    QVERIFY(expected.size() >= 6);

    testing_support::LoadedForms windows;
    QWidget* login = form == QLatin1String("login") ? static_cast<QWidget*>(windows.login.get())
        : form == QLatin1String("about")            ? static_cast<QWidget*>(windows.about.get())
                                                    : windows.main.get();
    // Where the native client area begins: the order window's menu bar is a part of its own,
    // and the native window's is outside its client area.
    QWidget* origin = form == QLatin1String("main") ? windows.main->centralWidget() : login;
    QVERIFY(testing_support::showActive(login));
    const QRect originArea
        = devicePixels(QRect(origin->mapTo(login, QPoint(0, 0)), origin->size()), ratio_);
    // The native labels show their access keys whatever the keyboard cues (Wine's STATIC draws
    // the underline from the start); the program's show them once the keyboard is used.
    QTest::keyClick(login, Qt::Key_Alt);
    // Drawn once two grabs in a row are the same.
    QImage screen, before;
    QVERIFY(QTest::qWaitFor([&] {
        before = screen;
        screen = onScreen(login);
        return screen.size() == (login->size() * ratio_) && screen == before;
    }));
    screen = screen.copy(originArea);
    screen.save(artifactPath(form + suffix_));
    QStringList differences;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        auto* control = login->findChild<QWidget*>(it.key());
        QVERIFY2(control, qPrintable(it.key()));
        const QRect rect
            = devicePixels(QRect(control->mapTo(origin, QPoint(0, 0)), control->size()), ratio_);
        const Allowance allowed = allowanceFor(control, it->ink, ratio_);
        const bool edgesClose = std::abs(rect.left() - it->rect.left()) <= 1
            && std::abs(rect.top() - it->rect.top()) <= 1
            && std::abs(rect.right() - it->rect.right()) <= 1
            && std::abs(rect.bottom() - it->rect.bottom()) <= 1;
        if (!edgesClose) {
            differences << QStringLiteral("%1 at %2,%3 %4x%5, native %6,%7 %8x%9")
                               .arg(it.key())
                               .arg(rect.x())
                               .arg(rect.y())
                               .arg(rect.width())
                               .arg(rect.height())
                               .arg(it->rect.x())
                               .arg(it->rect.y())
                               .arg(it->rect.width())
                               .arg(it->rect.height());
        }
        if (it->ink.isNull())
            continue;
        const QRect ink = testing_support::inkBounds(
            screen, rect.intersected(screen.rect()), [](QRgb pixel) { return qGray(pixel) < 128; });
        const int down = ink.bottom() - it->ink.bottom();
        if (std::abs(ink.left() - it->ink.left()) > allowed.left
            || std::abs(ink.right() - it->ink.right()) > allowed.right
            || std::abs(ink.top() - it->ink.top()) > allowed.up || down < -allowed.up
            || down > allowed.lower + allowed.up) {
            differences << QStringLiteral(
                "%1's text inked over %2,%3 to %4,%5, native %6,%7 to %8,%9")
                               .arg(it.key())
                               .arg(ink.left())
                               .arg(ink.top())
                               .arg(ink.right())
                               .arg(ink.bottom())
                               .arg(it->ink.left())
                               .arg(it->ink.top())
                               .arg(it->ink.right())
                               .arg(it->ink.bottom());
        }
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral("; "))));
}

QTEST_MAIN(tst_NativeLook)
#include "tst_native_look.moc"
