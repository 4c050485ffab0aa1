// Every control sits where the window design puts it, converted from twips.
#include "about/frmAbout.h"
#include "order/frmMain.h"
#include "startup/frmLogin.h"
#include "toolkit/twips.h"
#include "window_test_support.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QTest>

// Builds the login, order and About windows once, then compares their geometry, colours and fonts
// with design values written here, the distances in twips. The set-up slot creates the windows and
// the later tests only read them, so the tests share three instances and do not depend on each
// other's order. The control check is driven by a table: a row names a window, a control and a
// container, and the check finds the widgets by object name and converts the row's rectangle
// before comparing.
class tst_Geometry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void controls_data();
    void controls();
    void clientAreas();
    void aboutSeparator();
    void fonts();

private:
    // QTEST_MAIN creates the application before this object and destroys it afterwards, so the
    // windows these pointers own are gone before the application is.
    std::unique_ptr<frmLogin> login_;
    std::unique_ptr<frmMain> main_;
    std::unique_ptr<frmAbout> about_;
};

// Qt Test runs this first and skips the tests if it fails. The login and About windows are
// measured without being shown.
void tst_Geometry::initTestCase()
{
    testing_support::setUpTestApplication();
    login_ = std::make_unique<frmLogin>();
    about_ = std::make_unique<frmAbout>(nullptr);
    main_ = std::make_unique<frmMain>();
    main_->load();
    main_->show();
    // The main window's layout sizes its central widget, so clientAreas() needs the window shown
    // and laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
}

void tst_Geometry::controls_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("twips");

    struct Row
    {
        const char* window;
        const char* control;
        const char* container;
        // Built from left, top, width and height, and read back the same way. right() would not do
        // as an edge: for left 105 and width 1080 it gives 1184, not 1185.
        QRect twips; // left, top, width, height
    };
    const Row rows[] = {
        {"frmLogin", "lblLabels_1", "frmLogin", {105, 540, 1080, 248}},
        {"frmLogin", "txtPassword", "frmLogin", {1305, 525, 2325, 285}},
        {"frmLogin", "lblLabels_0", "frmLogin", {105, 150, 1080, 248}},
        {"frmLogin", "txtUserName", "frmLogin", {1305, 135, 2325, 285}},
        {"frmLogin", "cmdOK", "frmLogin", {495, 1020, 1140, 360}},
        {"frmLogin", "cmdCancel", "frmLogin", {2100, 1020, 1140, 360}},
        {"frmMain", "isolabel", "frmMainClient", {120, 480, 4815, 1215}},
        {"frmMain", "mainframe", "frmMainClient", {120, 1800, 8535, 4455}},
        {"frmMain", "FrameTyyppi", "mainframe", {240, 360, 3255, 1695}},
        {"frmMain", "ComboTyyppi", "frmMainClient", {480, 2400, 3015, 315}},
        {"frmMain", "OptionLisa1", "frmMainClient", {480, 3000, 1455, 195}},
        {"frmMain", "OptionLisa2", "frmMainClient", {480, 3360, 1455, 195}},
        {"frmMain", "CheckLisa1", "frmMainClient", {2400, 2880, 1095, 375}},
        {"frmMain", "CheckLisa2", "frmMainClient", {2400, 3240, 1095, 375}},
        {"frmMain", "FrameMaara", "mainframe", {240, 2280, 3255, 1695}},
        {"frmMain", "LabelMaara", "FrameMaara", {240, 380, 1095, 255}},
        {"frmMain", "TextMaara", "mainframe", {1680, 2640, 1455, 285}},
        {"frmMain", "LabelYhtHinta", "FrameMaara", {480, 1080, 855, 255}},
        {"frmMain", "LabelHinta", "FrameMaara", {1440, 960, 1575, 375}},
        {"frmMain", "FrameTilaaja", "mainframe", {5040, 360, 3255, 1695}},
        {"frmMain", "TextTilaaja", "FrameTilaaja", {120, 240, 3015, 1335}},
        {"frmMain", "FrameKuva", "mainframe", {5040, 2280, 3255, 1695}},
        {"frmMain", "PictureEsi", "FrameKuva", {120, 240, 3015, 1335}},
        {"frmMain", "Label1", "mainframe", {6120, 4080, 2295, 255}},
        {"frmMain", "LabelMille1", "frmMainClient", {5040, 1440, 735, 255}},
        {"frmMain", "LabelMilleSec", "frmMainClient", {5760, 1440, 495, 255}},
        {"frmMain", "LabelMilleEnd", "frmMainClient", {6240, 1440, 2535, 255}},
        {"frmAbout", "picIcon", "frmAbout", {120, 120, 810, 810}},
        {"frmAbout", "lblTitle", "frmAbout", {1050, 240, 3885, 480}},
        {"frmAbout", "lblVersion", "frmAbout", {1050, 780, 3885, 225}},
        {"frmAbout", "lblDescription", "frmAbout", {1050, 1125, 3885, 1170}},
        {"frmAbout", "lblDisclaimer", "frmAbout", {255, 2625, 3870, 825}},
        {"frmAbout", "cmdOK", "frmAbout", {4245, 2625, 1260, 345}},
        {"frmAbout", "cmdSysInfo", "frmAbout", {4260, 3075, 1245, 345}},
    };
    for (const Row& row : rows) {
        // The window is part of the row's tag because control names repeat: frmLogin.cmdOK and
        // frmAbout.cmdOK are different rows.
        QTest::addRow("%s.%s", row.window, row.control)
            << QString::fromLatin1(row.window) << QString::fromLatin1(row.control)
            << QString::fromLatin1(row.container) << row.twips;
    }
}

void tst_Geometry::controls()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, container);
    QFETCH(QRect, twips);

    // Rows for frmMain keep this default; the two other window names replace it.
    QWidget* top = main_.get();
    if (window == QLatin1String("frmLogin"))
        top = login_.get();
    else if (window == QLatin1String("frmAbout"))
        top = about_.get();
    auto* widget = top->findChild<QWidget*>(control);
    QVERIFY2(widget, qPrintable(control));
    // findChild() searches descendants only, so a container that is the window itself has to be
    // matched by its own name. The ancestor check also meets the precondition of mapTo() below,
    // which needs placedIn to be the control's parent or above it.
    QWidget* placedIn = top->objectName() == container ? top : top->findChild<QWidget*>(container);
    QVERIFY2(placedIn && placedIn->isAncestorOf(widget), qPrintable(container));
    // Measured from the container the design names: the buttons lie over the "Tyyppi" frame and
    // the quantity box over "Määrä", and sit inside them so that assistive tools relate them.
    const QRect placed(widget->parentWidget()->mapTo(placedIn, widget->pos()), widget->size());
    // The position is relative to the named container, whatever the direct parent is. TextMaara at
    // (1680, 2640) in mainframe, if its parent is FrameMaara at (240, 2280), lies at (1440, 360)
    // in that parent, and mapTo() adds the frame's offset back.
    QCOMPARE(placed, toolkit::twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    // Fixed or derived from what it shows, every control has a name for assistive tools.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(face && !face->text(QAccessible::Name).isEmpty());
}

void tst_Geometry::clientAreas()
{
    QCOMPARE(login_->size(), QSize(toolkit::twipsToPixels(3750), toolkit::twipsToPixels(1590)));
    // Equal minimum and maximum sizes are what keep a window from being resized.
    QCOMPARE(login_->minimumSize(), login_->maximumSize());

    // The design size is that of the client area, so the central widget is measured: the main
    // window itself also holds its tool bar.
    QWidget* client = main_->centralWidget();
    QCOMPARE(client->objectName(), QStringLiteral("frmMainClient"));
    QCOMPARE(client->size(), QSize(toolkit::twipsToPixels(8730), toolkit::twipsToPixels(6585)));
    QCOMPARE(main_->minimumSize(), main_->maximumSize()); // a fixed single border

    QCOMPARE(about_->size(), QSize(toolkit::twipsToPixels(5655), toolkit::twipsToPixels(3630)));
    QCOMPARE(about_->minimumSize(), about_->maximumSize());
}

// The two lines of the etched separator, by their end points.
void tst_Geometry::aboutSeparator()
{
    auto* dark = about_->findChild<QWidget*>(QStringLiteral("Line1_1"));
    auto* light = about_->findChild<QWidget*>(QStringLiteral("Line1_0"));
    // A QRect made from two points includes both, so equal top and bottom values give a line one
    // pixel high. The light line's bottom is its top plus 1, which makes it two pixels high.
    QCOMPARE(dark->geometry(),
        QRect(QPoint(toolkit::twipsToPixels(225), toolkit::twipsToPixels(2430)),
            QPoint(toolkit::twipsToPixels(5450), toolkit::twipsToPixels(2430))));
    QCOMPARE(light->geometry(),
        QRect(QPoint(toolkit::twipsToPixels(240), toolkit::twipsToPixels(2445)),
            QPoint(toolkit::twipsToPixels(5450), toolkit::twipsToPixels(2445) + 1)));
    QCOMPARE(dark->palette().color(QPalette::Window), QColor(128, 128, 128));
    QCOMPARE(light->palette().color(QPalette::Window), QColor(Qt::white));
}

void tst_Geometry::fonts()
{
    auto* iso = main_->findChild<QLabel*>(QStringLiteral("isolabel"));
    QCOMPARE(iso->font().pointSize(), 24);
    // alignment() also carries the vertical flags, so the horizontal one is masked out before
    // comparing.
    QCOMPARE(iso->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    // QFont::family() would return the name asked for; QFontInfo tells which font was really
    // matched. With Arial installed, the family is not checked.
    if (!QFontDatabase::hasFamily(QStringLiteral("Arial")))
        QCOMPARE(QFontInfo(iso->font()).family(), QStringLiteral("Liberation Sans"));

    auto* total = main_->findChild<QLabel*>(QStringLiteral("LabelHinta"));
    // pointSize() returns a whole number and would lose the half point, hence pointSizeF().
    QCOMPARE(total->font().pointSizeF(), 13.5);
    QVERIFY(total->font().bold());
    QCOMPARE(total->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
}

QTEST_MAIN(tst_Geometry)
#include "tst_geometry.moc"
