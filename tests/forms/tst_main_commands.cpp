// The order window's menus, toolbar, status bar, stock countdown and shutdown.
#include "order/frmMain.h"
#include "order/status_panels.h"
#include "printer_dialog.h"
#include "system_message_boxes.h"
#include "toolkit/loaded_windows.h"
#include "toolkit/twips.h"
#include "window_test_support.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using testing_support::MessageBoxAnswerer;
using testing_support::RecordingMessages;
using testing_support::ShownBox;

namespace {
// Drives the order window through menus, shortcuts, toolbar and direct slot calls, and checks what
// it shows and how it shuts down. init() builds, loads and shows a fresh frmMain for each test and
// data row; cleanup() destroys it and requires that no window is left loaded or visible. The
// countdown is steered from outside by writing the stock into its label and shortening its timer,
// which lets the stock run out while a message box or dialog is open. Unloading hides the window
// but does not delete it, so its controls can still be read afterwards.
const QString kOutOfStock = QStringLiteral("You are out of vilkottis. Time to grow some more.");
const QString kPrintPlaceholder = QStringLiteral("Print Code goes here!");

// The time as the locale writes hours and minutes: its short format with every second and
// millisecond field and the separator before it taken out. Worked out here, apart from the
// panels' own code, whose cases are the table of statusTimeHasHoursAndMinutes.
QString hoursAndMinutes(const QLocale& locale, QTime time)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // For example "h:mm:ss AP" loses ":ss" and becomes "h:mm AP", and "HH:mm:ss" becomes "HH:mm".
    // The excluded letters keep the match from reaching back into the hour, minute and AM/PM
    // fields; trimmed() takes off a blank left at an end.
    format.remove(QRegularExpression(QStringLiteral("[^HhmAaPpt' ]*[sz]+")));
    return locale.toString(time, format.trimmed());
}
} // namespace

class tst_MainCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testing_support::setUpTestApplication(); }
    void init();
    void cleanup();

    void menuBar();
    void printFromMenuShortcutAndToolbar();
    void toolbarActsOnlyOnThePrintKey();
    void toolbarAndStatusBarDockInsideTheClientArea();
    void statusPanelsShowNow();
    void statusClockAimsAtTheNextMinute_data();
    void statusClockAimsAtTheNextMinute();
    void statusDateFollowsMidnight();
    void statusTimeHasHoursAndMinutes_data();
    void statusTimeHasHoursAndMinutes();
    void printerDialogOpensAndCancels();

    void oneTick();
    void stockRunsOutAfter797Ticks();
    void realTimerStopsAtZero();
    void ticksKeepComingDuringAModalBox();
    void zeroWhileTheQuantityMessageIsUp();
    void zeroWhileThePrinterDialogIsOpen();
    void zeroWhileAnotherWindowIsModal();

    void countdownIntervalIsDecimal_data();
    void countdownIntervalIsDecimal();
    void exitCloseBoxAndCountdownAllUnload_data();
    void exitCloseBoxAndCountdownAllUnload();
    void otherLoadedWindowsGoFirst();

private:
    template<typename T> T* control(const char* name)
    {
        return testing_support::control<T>(window_.get(), name);
    }
    QLabel* counter() { return control<QLabel>("LabelMilleSec"); }
    QTimer* timer() { return control<QTimer>("millennium"); }
    // The label's text is the count itself: the next tick goes on from the number written here.
    void setStockTo(int left) { counter()->setText(QString::number(left)); }
    // Clicks "File" on the menu bar; the end-to-end test opens it with Alt+F instead.
    void openFileMenu()
    {
        QMenuBar* bar = window_->menuBar();
        auto* file = control<QMenu>("mnuFile");
        // Clicks the middle of the menu's title on the bar, since the menu itself has no size on
        // screen until it is open.
        QTest::mouseClick(
            bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
        QTRY_VERIFY(file->isVisible());
    }
    // Asks the list of loaded windows and not the object, which window_ keeps alive until
    // cleanup().
    bool unloaded() { return !toolkit::LoadedWindows::contains(window_.get()); }

    std::unique_ptr<frmMain> window_;
};

void tst_MainCommands::init()
{
    window_ = std::make_unique<frmMain>();
    window_->load();
    QVERIFY(testing_support::showActive(window_.get()));
}

void tst_MainCommands::cleanup()
{
    // The window has to go before the checks, because it counts as loaded until it is unloaded or
    // destroyed.
    window_.reset();
    QCOMPARE(toolkit::LoadedWindows::count(), 0);
    QVERIFY(testing_support::noVisibleTopLevels());
}

void tst_MainCommands::menuBar()
{
    struct Item
    {
        const char* name;
        const char* text;
        const char* shortcut;
    };
    // The entries stand in menu order. The third is the separator, with no text, and an empty
    // shortcut compares equal to an action that has none.
    const Item file[]
        = {{"mnuFilePageSetup", "Page Set&up...", ""}, {"mnuFilePrint", "&Print...", "Ctrl+P"},
            {"mnuFileBar4", "", ""}, {"mnuFileExit", "E&xit", ""}};
    auto* mnuFile = control<QMenu>("mnuFile");
    auto* mnuHelp = control<QMenu>("mnuHelp");
    QCOMPARE(mnuFile->title(), QStringLiteral("&File"));
    QCOMPARE(mnuHelp->title(), QStringLiteral("&Help"));
    QCOMPARE(window_->menuBar()->actions(),
        (QList<QAction*> {mnuFile->menuAction(), mnuHelp->menuAction()}));

    const QList<QAction*> actions = mnuFile->actions();
    QCOMPARE(actions.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(actions[i]->objectName(), QString::fromLatin1(file[i].name));
        QCOMPARE(actions[i]->text(), QString::fromLatin1(file[i].text));
        QCOMPARE(actions[i]->shortcut(), QKeySequence(QString::fromLatin1(file[i].shortcut)));
        // The menu has no pictures, so no column for them before the texts.
        QVERIFY2(actions[i]->icon().isNull(), file[i].name);
    }
    QVERIFY(actions[2]->isSeparator());
    QCOMPARE(mnuHelp->actions().size(), 1);
    QCOMPARE(mnuHelp->actions()[0]->objectName(), QStringLiteral("mnuHelpAbout"));
    QCOMPARE(mnuHelp->actions()[0]->text(), QStringLiteral("&About Vilkotti sales manager..."));
}

void tst_MainCommands::printFromMenuShortcutAndToolbar()
{
    MessageBoxAnswerer answerer;
    QTest::keyClick(window_.get(), Qt::Key_P, Qt::ControlModifier);
    QTRY_COMPARE(answerer.seen.size(), 1);

    openFileMenu();
    // With the menu open a plain P is enough, as the mnemonic in "&Print...". The count rises by
    // one for each of the three ways, so a way that showed two boxes or none would be noticed.
    QTest::keyClick(control<QMenu>("mnuFile"), Qt::Key_P);
    QTRY_COMPARE(answerer.seen.size(), 2);

    auto* button = qobject_cast<QToolButton*>(
        control<QToolBar>("tbToolBar")->widgetForAction(control<QAction>("tbToolBar_Print")));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(answerer.seen.size(), 3);

    for (const auto& message : answerer.seen) {
        QCOMPARE(message.text, kPrintPlaceholder);
        QCOMPARE(message.title, QStringLiteral("Vilkotti Automation"));
        QCOMPARE(message.buttonCount, 1);
    }
}

void tst_MainCommands::toolbarActsOnlyOnThePrintKey()
{
    RecordingMessages messages;
    auto* toolbar = control<QToolBar>("tbToolBar");
    // A second action with other data goes through the same toolbar. Triggering the print action
    // afterwards shows that the recorder does catch messages, so its empty list before that means
    // something.
    QAction* other = toolbar->addAction(QStringLiteral("Bold"));
    other->setData(QStringLiteral("Bold"));
    other->trigger();
    QVERIFY(messages.seen.isEmpty());
    control<QAction>("tbToolBar_Print")->trigger();
    QCOMPARE(messages.seen.size(), 1);
    QCOMPARE(messages.seen[0].text, kPrintPlaceholder);
}

void tst_MainCommands::toolbarAndStatusBarDockInsideTheClientArea()
{
    auto* toolbar = control<QToolBar>("tbToolBar");
    QCOMPARE(toolbar->parentWidget(), window_->centralWidget());
    // A twip is 1/1440 inch, so at 96 dpi the height of 420 twips would be 28 pixels.
    QCOMPARE(toolbar->geometry(), QRect(0, 0, 582, toolkit::twipsToPixels(420)));
    QVERIFY(!toolbar->isMovable());
    QAction* print = control<QAction>("tbToolBar_Print");
    QCOMPARE(toolbar->actions(), QList<QAction*> {print});
    QCOMPARE(print->toolTip(), QStringLiteral("Print"));
    QVERIFY(print->text().isEmpty());
    QVERIFY(!print->icon().isNull());
    QCOMPARE(print->icon().actualSize(QSize(16, 16)), QSize(16, 16));

    auto* bar = control<QStatusBar>("sbStatusBar");
    // The bar's top is the client height of 439 less its own height. At 96 dpi 270 twips are 18
    // pixels, so it would start at 421 and end at the lower edge.
    QCOMPARE(bar->geometry(),
        QRect(0, 439 - toolkit::twipsToPixels(270), 582, toolkit::twipsToPixels(270)));
    QVERIFY(!bar->isSizeGripEnabled());
    // Nothing of the order form lies under either of them.
    for (const char* name : {"isolabel", "mainframe", "LabelMilleEnd"}) {
        const QRect r = control<QWidget>(name)->geometry();
        QVERIFY(!r.intersects(toolbar->geometry()));
        QVERIFY(!r.intersects(bar->geometry()));
    }
}

void tst_MainCommands::statusPanelsShowNow()
{
    auto* status = control<QLabel>("sbStatusBar_Status");
    auto* date = control<QLabel>("sbStatusBar_Date");
    auto* time = control<QLabel>("sbStatusBar_Time");
    QCOMPARE(status->text(), QStringLiteral("Status"));
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime before = now.addSecs(-60); // the minute may just have turned
    // The panels were filled in init(). If that was at 23:59:59 and it is now past midnight, the
    // earlier time is the one that gives the date on show.
    QVERIFY(date->text() == locale.toString(now.date(), QLocale::ShortFormat)
        || date->text() == locale.toString(before.date(), QLocale::ShortFormat));
    QVERIFY(time->text() == hoursAndMinutes(locale, now.time())
        || time->text() == hoursAndMinutes(locale, before.time()));
    for (QLabel* panel : {status, date, time}) {
        QVERIFY(panel->width() >= toolkit::twipsToPixels(1440));
        QCOMPARE(panel->frameShadow(), QFrame::Sunken);
    }
    QVERIFY(date->x() > status->x() && time->x() > date->x());
    QVERIFY(status->width() > date->width()); // the text panel takes the rest
}

void tst_MainCommands::statusClockAimsAtTheNextMinute_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("msecs");
    // Exactly on the minute the wait is a whole minute and not 0, so a timer that has just fired
    // does not fire again at once.
    QTest::newRow("on the minute") << QTime(12, 0, 0, 0) << 60000;
    QTest::newRow("just before") << QTime(12, 34, 59, 999) << 1;
    // 30.5 seconds of the minute have gone, so 60000 - 30500 = 29500 are left.
    QTest::newRow("half way") << QTime(23, 59, 30, 500) << 29500;
}

void tst_MainCommands::statusClockAimsAtTheNextMinute()
{
    QFETCH(QTime, now);
    QFETCH(int, msecs);
    const QDateTime at(QDate(2026, 12, 22), now);
    QCOMPARE(StatusPanels::msecsToNextMinute(at), msecs);

    // The panels' timer, started at that time, fires at the minute: a coarse timer may move
    // by 5 %, and a loaded machine may take a while from the start to the reading.
    QStatusBar bar;
    // The panels take their time from this function and not from the system, so the expected wait
    // is known exactly.
    StatusPanels panels(&bar, [&at] { return at; });
    panels.start();
    auto* clock = bar.findChild<QTimer*>(QStringLiteral("sbStatusBar_clock"));
    QVERIFY(clock);
    QVERIFY(clock->isActive());
    QVERIFY(clock->isSingleShot());
    const int remaining = clock->remainingTime();
    // For 60000 the accepted range is 52000 to 63000: 3000 either way for the coarse timer and
    // 5000 more below for a slow machine. For 1 the 5 % rounds down to 0, and a timer already due,
    // with 0 left, still passes.
    QVERIFY2(remaining <= msecs + msecs / 20 && remaining >= msecs - msecs / 20 - 5000,
        qPrintable(QStringLiteral("%1 ms left of %2").arg(remaining).arg(msecs)));

    // The window's own clock runs the same way.
    QVERIFY(control<QTimer>("sbStatusBar_clock")->isActive());
}

void tst_MainCommands::statusDateFollowsMidnight()
{
    QStatusBar bar;
    // 50 ms before midnight, so the panels' timer is due almost at once and the test need not wait
    // a minute.
    QDateTime now(QDate(2026, 12, 31), QTime(23, 59, 59, 950));
    StatusPanels panels(&bar, [&now] { return now; });
    panels.start();
    auto* date = bar.findChild<QLabel*>(QStringLiteral("sbStatusBar_Date"));
    auto* time = bar.findChild<QLabel*>(QStringLiteral("sbStatusBar_Time"));
    const QLocale locale = QLocale::system();
    QCOMPARE(date->text(), locale.toString(QDate(2026, 12, 31), QLocale::ShortFormat));
    // No event loop has run since start(), so the timer cannot have fired yet. When it does,
    // inside the QTRY below, the panels ask the function again and get the new day.
    now = QDateTime(QDate(2027, 1, 1), QTime(0, 0));
    QTRY_COMPARE(date->text(), locale.toString(QDate(2027, 1, 1), QLocale::ShortFormat));
    // Read without waiting, so the date and the time have to change in the same tick.
    QCOMPARE(time->text(), hoursAndMinutes(locale, QTime(0, 0)));
}

void tst_MainCommands::statusTimeHasHoursAndMinutes_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("shown"); // at 14:05:09
    QTest::newRow("C") << QStringLiteral("C") << QStringLiteral("14:05");
    QTest::newRow("en_US") << QStringLiteral("en_US") << QStringLiteral("2:05 PM");
    QTest::newRow("de_DE") << QStringLiteral("de_DE") << QStringLiteral("14:05");
    QTest::newRow("fi_FI") << QStringLiteral("fi_FI") << QStringLiteral("14.05");
}

void tst_MainCommands::statusTimeHasHoursAndMinutes()
{
    QFETCH(QString, locale);
    QFETCH(QString, shown);
    const QLocale l(locale);
    QString text = l.toString(QTime(14, 5, 9), StatusPanels::hoursMinutesFormat(l));
    // Locale data may put a no-break space before "PM". Both kinds become plain blanks, so the
    // expected texts hold with either.
    text.replace(QChar(0x202F), u' ').replace(QChar(0x00A0), u' '); // narrow no-break spaces
    QCOMPARE(text, shown);
}

void tst_MainCommands::printerDialogOpensAndCancels()
{
    bool seenDialog = false;
    // trigger() below does not return while the dialog is open, so this is queued first and runs
    // inside the dialog's own event loop. The captured locals are still alive then.
    QTimer::singleShot(0, this, [&] {
        const bool open = testing_support::waitForPrinterDialog();
        auto* dialog = window_->findChild<QPrintDialog*>(QStringLiteral("dlgCommonDialog"));
        seenDialog = open && dialog && dialog->parentWidget() == window_.get();
        testing_support::cancelPrinterDialog();
    });
    control<QAction>("mnuFilePageSetup")->trigger(); // returns once the dialog has closed
    QVERIFY(seenDialog);
    QVERIFY(!testing_support::printerDialogOpen());
    // Cancelling must leave the order form and the window as they were.
    QCOMPARE(control<QLabel>("LabelHinta")->text(), QStringLiteral("100"));
    QVERIFY(window_->isVisible());
    QVERIFY(!unloaded());
}

void tst_MainCommands::oneTick()
{
    QCOMPARE(counter()->text(), QStringLiteral("797"));
    QVERIFY(timer()->isActive());
    QCOMPARE(timer()->interval(), 1000);
    // The slot is called directly, so one tick happens now without waiting a second for the timer.
    window_->millennium_Timer();
    QCOMPARE(counter()->text(), QStringLiteral("796"));
    QVERIFY(!unloaded());
}

void tst_MainCommands::countdownIntervalIsDecimal_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("interval");
    // Plain decimal numbers from 1 to 999 are taken; the other values fall back to the usual 1000.
    QTest::newRow("10") << QByteArray("10") << 10;
    QTest::newRow("1") << QByteArray("1") << 1;
    QTest::newRow("999") << QByteArray("999") << 999;
    // Read as octal, "010" would give 8.
    QTest::newRow("a leading zero is no octal") << QByteArray("010") << 10;
    QTest::newRow("0") << QByteArray("0") << 1000;
    QTest::newRow("1000") << QByteArray("1000") << 1000;
    // 0x3e7 is 999, which would be within the range, so 1000 shows that the notation itself is
    // refused.
    QTest::newRow("hexadecimal") << QByteArray("0x3e7") << 1000;
    QTest::newRow("a sign") << QByteArray("+5") << 1000;
    QTest::newRow("negative") << QByteArray("-5") << 1000;
    QTest::newRow("a blank") << QByteArray(" 5") << 1000;
    QTest::newRow("a unit") << QByteArray("5ms") << 1000;
    QTest::newRow("past int") << QByteArray("99999999999999999999") << 1000;
}

void tst_MainCommands::countdownIntervalIsDecimal()
{
    QFETCH(QByteArray, value);
    QFETCH(int, interval);
    qputenv("VILKOTTI_COUNTDOWN_INTERVAL_MS", value);
    // The window from init() was set up without the variable, so a new one has to be made while it
    // is set. The old one goes first, so that two main windows are not loaded at once.
    window_.reset();
    window_ = std::make_unique<frmMain>();
    window_->load();
    // Removed before the check, since a failing QCOMPARE returns at once and later windows would
    // then pick up the short interval.
    qunsetenv("VILKOTTI_COUNTDOWN_INTERVAL_MS");
    QCOMPARE(timer()->interval(), interval);
}

void tst_MainCommands::stockRunsOutAfter797Ticks()
{
    RecordingMessages messages;
    QString shownWhileUp;
    // Reads the label while the message is up: the 0 has to be on show before the user is told,
    // not after.
    messages.onShow = [&] { shownWhileUp = counter()->text(); };
    // 797 - 796 leaves 1, the last count without a message; one more call brings the stock to 0.
    for (int i = 0; i < 796; ++i)
        window_->millennium_Timer();
    QCOMPARE(counter()->text(), QStringLiteral("1"));
    QVERIFY(messages.seen.isEmpty());
    window_->millennium_Timer();
    QCOMPARE(messages.seen.size(), 1);
    QCOMPARE(messages.seen[0].text, kOutOfStock);
    QCOMPARE(messages.seen[0].title, QStringLiteral("Vilkotti Automation"));
    QCOMPARE(shownWhileUp, QStringLiteral("0"));
    QVERIFY(unloaded());
    QVERIFY(window_->isHidden());
    QVERIFY(!timer()->isActive());
}

void tst_MainCommands::realTimerStopsAtZero()
{
    bool waited = false;
    // Runs while the out-of-stock box is up. Were the countdown still going, these 20 ticks would
    // take the label below 0 or bring a second box, and the checks at the end would fail.
    MessageBoxAnswerer answerer([&](const ShownBox&) {
        // Ticks would pile up here if the timer still ran: a timer of the same interval
        // ticks 20 times meanwhile.
        int sameIntervalTicks = 0;
        QTimer sameInterval;
        sameInterval.setInterval(1);
        QObject::connect(&sameInterval, &QTimer::timeout, [&] { ++sameIntervalTicks; });
        sameInterval.start();
        waited = QTest::qWaitFor([&] { return sameIntervalTicks >= 20; });
        return true;
    });
    setStockTo(20);
    // Setting the interval of a running timer restarts it, so the 20 left are gone after about 20
    // ms of event loop.
    timer()->setInterval(1);
    QTRY_VERIFY(unloaded());
    QVERIFY(waited);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].text, kOutOfStock);
    QCOMPARE(counter()->text(), QStringLiteral("0"));
}

void tst_MainCommands::ticksKeepComingDuringAModalBox()
{
    int before = 0;
    int during = 0;
    MessageBoxAnswerer answerer([&](const ShownBox&) {
        before = counter()->text().toInt();
        (void)QTest::qWaitFor([&] { return counter()->text().toInt() < before; });
        during = counter()->text().toInt();
        return true;
    });
    timer()->setInterval(1);
    control<QAction>("mnuFilePrint")->trigger();
    QCOMPARE(answerer.seen.size(), 1);
    QVERIFY2(during < before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(during)));
}

// The quantity message is up when the stock runs out: the out-of-stock message shows
// above it; once dismissed, both are gone and the window is unloaded.
void tst_MainCommands::zeroWhileTheQuantityMessageIsUp()
{
    // The box may be deleted during the shutdown. QPointer then turns null, and the check at the
    // end accepts a box that is gone as well as one that is hidden.
    QPointer<QMessageBox> quantityBox;
    MessageBoxAnswerer answerer([&](const ShownBox& shown) {
        if (shown.message.text != kOutOfStock) {
            quantityBox = shown.box;
            // Set from inside the first box's answer, so the next tick empties the stock while
            // that box is still open.
            setStockTo(1);
            timer()->setInterval(1);
            return false; // the user has not answered it
        }
        return true;
    });
    auto* quantity = control<QLineEdit>("TextMaara");
    quantity->setFocus();
    QTest::keyClick(quantity, Qt::Key_X); // returns once every nested loop has ended
    QCOMPARE(answerer.seen.size(), 2);
    QCOMPARE(answerer.seen[1].text, kOutOfStock);
    QVERIFY(unloaded());
    QVERIFY(window_->isHidden());
    QVERIFY(!quantityBox || !quantityBox->isVisible());
    QVERIFY(testing_support::visibleSystemMessageBoxes().isEmpty());
}

void tst_MainCommands::zeroWhileThePrinterDialogIsOpen()
{
    MessageBoxAnswerer answerer;
    bool seenDialog = false;
    QTimer::singleShot(0, this, [&] {
        seenDialog = testing_support::waitForPrinterDialog();
        // Nothing here cancels the dialog, unlike in printerDialogOpensAndCancels(). That
        // trigger() returns at all shows that the shutdown closed it.
        setStockTo(1);
        timer()->setInterval(1);
    });
    control<QAction>("mnuFilePageSetup")->trigger(); // returns once the dialog has closed
    QVERIFY(seenDialog);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].text, kOutOfStock);
    QVERIFY(unloaded());
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!testing_support::printerDialogOpen());
}

void tst_MainCommands::zeroWhileAnotherWindowIsModal()
{
    MessageBoxAnswerer answerer;
    QPointer<QDialog> other = new QDialog(window_.get());
    // The dialog has to outlive its closing, so that it can be checked as hidden below. As a child
    // of the window it is deleted with it in cleanup().
    other->setAttribute(Qt::WA_DeleteOnClose, false);
    // Registered by hand, because the shutdown is expected to unload the windows on this list.
    toolkit::LoadedWindows::add(other);
    QTimer::singleShot(0, this, [&] {
        setStockTo(1);
        timer()->setInterval(1);
    });
    // No one answers this dialog, so exec() comes back when the countdown's shutdown hides it.
    other->exec();
    QCOMPARE(answerer.seen.size(), 1);
    QVERIFY(unloaded());
    QVERIFY(other && other->isHidden());
    QVERIFY(!toolkit::LoadedWindows::contains(other));
}

void tst_MainCommands::exitCloseBoxAndCountdownAllUnload_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("File > Exit") << QStringLiteral("exit");
    QTest::newRow("close box") << QStringLiteral("close");
    QTest::newRow("countdown") << QStringLiteral("countdown");
}

void tst_MainCommands::exitCloseBoxAndCountdownAllUnload()
{
    QFETCH(QString, how);
    // Needed for the countdown row, where the last tick brings up the out-of-stock message.
    RecordingMessages messages;
    if (how == QLatin1String("exit")) {
        openFileMenu();
        // X is the mnemonic in "E&xit" and works because the menu is open.
        QTest::keyClick(control<QMenu>("mnuFile"), Qt::Key_X);
    } else if (how == QLatin1String("close")) {
        window_->close();
    } else {
        setStockTo(1);
        window_->millennium_Timer();
    }
    QTRY_VERIFY(unloaded());
    QVERIFY(window_->isHidden());
    QVERIFY(!timer()->isActive());
    // Both timers have to stop with the unloading, since the window object lives on and a running
    // clock would keep firing in it.
    QVERIFY(!control<QTimer>("sbStatusBar_clock")->isActive());
    QCOMPARE(toolkit::LoadedWindows::count(), 0);
}

void tst_MainCommands::otherLoadedWindowsGoFirst()
{
    QStringList unloadOrder;
    struct Recorder : QObject
    {
        QStringList* order;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // A Hide event marks the moment a window goes. Returning false lets the event through,
            // so watching does not change the shutdown.
            if (event->type() == QEvent::Hide)
                order->append(watched->objectName());
            return false;
        }
    } recorder;
    recorder.order = &unloadOrder;

    // Local children of the window: they are destroyed when this function ends, before cleanup()
    // deletes the window, so it never tries to delete them itself.
    QDialog first(window_.get());
    QDialog second(window_.get());
    first.setObjectName(QStringLiteral("first"));
    second.setObjectName(QStringLiteral("second"));
    window_->setObjectName(QStringLiteral("frmMain"));
    for (QWidget* w : {static_cast<QWidget*>(&first), static_cast<QWidget*>(&second)}) {
        toolkit::LoadedWindows::add(w);
        w->show();
        w->installEventFilter(&recorder);
    }
    window_->installEventFilter(&recorder);
    QCOMPARE(toolkit::LoadedWindows::count(), 3);
    // The main window was loaded first and the dialogs were added after it, so the list reads
    // frmMain, first, second. The shutdown is expected to take it from the end.
    QCOMPARE(toolkit::LoadedWindows::at(0), window_.get());

    window_->close();
    QCOMPARE(unloadOrder,
        (QStringList {
            QStringLiteral("second"), QStringLiteral("first"), QStringLiteral("frmMain")}));
    QCOMPARE(toolkit::LoadedWindows::count(), 0);
    // The window lives on until cleanup(), longer than the local recorder and the list it writes
    // to.
    window_->removeEventFilter(&recorder);
}

QTEST_MAIN(tst_MainCommands)
#include "tst_main_commands.moc"
