// The program's own Wayland title bars fit every window: the whole title in the space left of
// the buttons, and only the buttons the window offers (a fixed-size dialog has no maximise).
#include "about/frmAbout.h"
#include "order/frmMain.h"
#include "startup/frmLogin.h"
#include "tests/forms/window_test_support.h"
#include "toolkit/wayland/title_bar.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QWindow>

#include <memory>

using toolkit::TitleBarButton;
using Buttons = QList<TitleBarButton>;
// Lets a button list travel as a column of the test tables: addColumn and QFETCH store values by
// meta-type. The macro has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(Buttons)

namespace {

// Drops the rectangles but keeps the layout's order, so comparing the result checks the sequence
// of buttons as well as which ones are there.
Buttons buttonsOf(const toolkit::TitleBarLayout& layout)
{
    Buttons buttons;
    for (const auto& [button, rect] : layout.buttons)
        buttons.append(button);
    return buttons;
}

} // namespace

// Qt Test runs a slot once for each row of the slot that shares its name plus "_data"; the elision
// test has no such partner and runs once.
class tst_TitleBar : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any row, so the application is set up before the first window or font is
    // made.
    void initTestCase() { testing_support::setUpTestApplication(); }
    void programWindows_data();
    void programWindows();
    void buttonsFollowTheFlags_data();
    void buttonsFollowTheFlags();
    void titleTooLongForAnyFontIsElided();
};

// The first column is a key that programWindows() turns into a widget by comparing strings. A key
// it doesn't know falls through to the printer dialog, so a new window needs a branch there too.
void tst_TitleBar::programWindows_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<Buttons>("buttons");
    const Buttons closeOnly {TitleBarButton::Close};
    QTest::newRow("sign-in") << "frmLogin" << closeOnly;
    QTest::newRow("order window") << "frmMain" << closeOnly;
    QTest::newRow("About") << "frmAbout" << closeOnly;
    QTest::newRow("message box") << "msgBox" << closeOnly;
    QTest::newRow("printer dialog") << "printer" << closeOnly;
}

// Each real window, shown, through the layout the decoration draws.
void tst_TitleBar::programWindows()
{
    QFETCH(QString, window);
    QFETCH(Buttons, buttons);

    std::unique_ptr<QWidget> widget;
    QPrinter printer;
    if (window == QLatin1String("frmLogin"))
        widget = std::make_unique<frmLogin>();
    else if (window == QLatin1String("frmMain")) {
        // Held by its own type first, because load() is called on frmMain and not through the
        // QWidget pointer.
        auto main = std::make_unique<frmMain>();
        main->load();
        widget = std::move(main);
    } else if (window == QLatin1String("frmAbout"))
        widget = std::make_unique<frmAbout>(nullptr);
    else if (window == QLatin1String("msgBox")) {
        // The program's message box with its longest title and shortest prompt.
        widget = std::make_unique<QMessageBox>(QMessageBox::NoIcon,
            QStringLiteral("Vilkotti Automation"), QStringLiteral("Overflow"), QMessageBox::Ok);
    } else
        widget = std::make_unique<QPrintDialog>(&printer);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    // A widget has no window handle until its native window is created, so this is read after
    // show().
    const QWindow* handle = widget->windowHandle();
    QVERIFY(handle);

    // Equal limits are what setFixedSize() leaves behind; a window with room between its minimum
    // and maximum counts as resizable.
    const bool fixedSize = handle->minimumSize() == handle->maximumSize();
    const toolkit::TitleBarLayout layout = toolkit::layOutTitleBar(handle->width(), handle->title(),
        handle->flags(), fixedSize, !handle->icon().isNull(), QGuiApplication::font());

    // An elided title would differ from the window's own, so this fails as soon as anything is
    // cut.
    QCOMPARE(layout.shownTitle, handle->title());
    // Measured in the font the layout returned, which need not be the one passed in.
    const int titleWidth = QFontMetrics(layout.titleFont).horizontalAdvance(handle->title());
    const QString titleFits
        = QStringLiteral("%1 px of title in %2 px").arg(titleWidth).arg(layout.title.width());
    QVERIFY2(titleWidth <= layout.title.width(), qPrintable(titleFits));
    QCOMPARE(buttonsOf(layout), buttons);
    for (const auto& [button, rect] : layout.buttons) {
        QVERIFY(layout.bar.contains(rect));
        QVERIFY(!rect.intersects(layout.title));
        QVERIFY(!rect.intersects(layout.icon));
    }
    // A null rectangle intersects nothing, so without this check a missing icon would pass the
    // overlap test above.
    QVERIFY(!layout.icon.isNull());
    QVERIFY(layout.bar.contains(layout.title));
}

void tst_TitleBar::buttonsFollowTheFlags_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("fixedSize");
    QTest::addColumn<Buttons>("buttons");
    const Qt::WindowFlags all
        = Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint;
    QTest::newRow("resizable, all three")
        << int(all) << false
        << Buttons {TitleBarButton::Close, TitleBarButton::Maximise, TitleBarButton::Minimise};
    // Same flags as the row before; only the fixed size differs, so it alone accounts for the lost
    // button.
    QTest::newRow("fixed size: no maximise")
        << int(all) << true << Buttons {TitleBarButton::Close, TitleBarButton::Minimise};
    QTest::newRow("close only") << int(Qt::WindowCloseButtonHint) << false
                                << Buttons {TitleBarButton::Close};
    QTest::newRow("none") << int(Qt::WindowTitleHint) << false << Buttons {};
}

void tst_TitleBar::buttonsFollowTheFlags()
{
    QFETCH(int, flags);
    QFETCH(bool, fixedSize);
    QFETCH(Buttons, buttons);
    const auto layout = toolkit::layOutTitleBar(300, QStringLiteral("Title"),
        Qt::WindowFlags(flags), fixedSize, true, QGuiApplication::font());
    QCOMPARE(buttonsOf(layout), buttons);
    // Right to left, side by side, none over another.
    for (qsizetype i = 1; i < layout.buttons.size(); ++i)
        QVERIFY(layout.buttons[i].second.right() < layout.buttons[i - 1].second.left());
    // The last button is the leftmost, and last() must not be called on an empty list.
    // QRect::right() is left + width - 1, so touching neighbours pass: a title from 10, 200 wide,
    // ends at 209, before a button at 210.
    if (!layout.buttons.isEmpty())
        QVERIFY(layout.title.right() < layout.buttons.last().second.left());
}

// Only what no font size can fit is shortened, and then with an ellipsis inside the space.
void tst_TitleBar::titleTooLongForAnyFontIsElided()
{
    const QString title
        = QStringLiteral("A title far longer than any narrow dialog could show whole");
    const auto layout = toolkit::layOutTitleBar(
        120, title, Qt::WindowCloseButtonHint, true, true, QGuiApplication::font());
    QVERIFY(layout.shownTitle != title);
    // U+2026 is the single ellipsis character; three full stops would not match.
    QVERIFY(layout.shownTitle.endsWith(QChar(0x2026)));
    QVERIFY(QFontMetrics(layout.titleFont).horizontalAdvance(layout.shownTitle)
        <= layout.title.width());
}

QTEST_MAIN(tst_TitleBar)
#include "tst_title_bar.moc"
