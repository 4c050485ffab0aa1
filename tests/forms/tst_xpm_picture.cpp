// The program's own XPM reader: every picture of the program reads as Qt's reader reads it, and
// what it does not know goes to Qt's reader; the window icon is made of it.
#include "toolkit/application.h"
#include "toolkit/xpm_picture.h"
#include "window_test_support.h"

#include <QApplication>
#include <QIcon>
#include <QTest>

// The program's pictures, as the program compiles them in.
#include "resources/imlIcons.xpm"
#include "resources/vilkotti-16.xpm"
#include "resources/vilkotti-24.xpm"
#include "resources/vilkotti-256.xpm"
#include "resources/vilkotti-48.xpm"
#include "resources/vilkotti-64.xpm"
#include "resources/vilkotti-fruit.xpm"
#include "resources/vilkotti.xpm"

namespace {

QImage asArgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Pictures that only Qt's reader reads: a colour name, two characters a pixel, a colour key
// after "m" rather than "c", a row with a key no colour has, a short row, a long row.
const char* const kNamedColour[] = {"2 1 2 1", "a c red", "b c None", "ab"};
const char* const kTwoCharacters[] = {"2 1 2 2", "aa c #FF0000", "bb c #00FF00", "aabb"};
const char* const kMonochromeKey[] = {"2 1 1 1", "a m #FFFFFF", "aa"};
const char* const kUnknownKey[] = {"2 1 1 1", "a c #123456", "ax"};
const char* const kShortRow[] = {"3 1 1 1", "a c #123456", "aa"};
const char* const kLongRow[] = {"1 1 1 1", "a c #123456", "aa"};

} // namespace

class tst_XpmPicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testing_support::setUpTestApplication(); }
    void readsAsQtReads_data();
    void readsAsQtReads();
    void theWindowIconIsTheTwoPictures();
};

void tst_XpmPicture::readsAsQtReads_data()
{
    QTest::addColumn<const char* const*>("xpm");
    QTest::addColumn<bool>("ownReader"); // false: it is Qt's reader that reads it
    QTest::newRow("vilkotti") << static_cast<const char* const*>(vilkotti_xpm) << true;
    QTest::newRow("vilkotti-16") << static_cast<const char* const*>(vilkotti_16_xpm) << true;
    QTest::newRow("vilkotti-24") << static_cast<const char* const*>(vilkotti_24_xpm) << true;
    QTest::newRow("vilkotti-48") << static_cast<const char* const*>(vilkotti_48_xpm) << true;
    QTest::newRow("vilkotti-64") << static_cast<const char* const*>(vilkotti_64_xpm) << true;
    QTest::newRow("vilkotti-256") << static_cast<const char* const*>(vilkotti_256_xpm) << true;
    QTest::newRow("imlIcons") << static_cast<const char* const*>(imlIcons_xpm) << true;
    QTest::newRow("vilkotti-fruit") << static_cast<const char* const*>(vilkotti_fruit_xpm) << true;
    QTest::newRow("named colour") << static_cast<const char* const*>(kNamedColour) << false;
    QTest::newRow("two characters") << static_cast<const char* const*>(kTwoCharacters) << false;
    QTest::newRow("monochrome key") << static_cast<const char* const*>(kMonochromeKey) << false;
    QTest::newRow("unknown key") << static_cast<const char* const*>(kUnknownKey) << false;
    QTest::newRow("short row") << static_cast<const char* const*>(kShortRow) << false;
    QTest::newRow("long row") << static_cast<const char* const*>(kLongRow) << false;
}

void tst_XpmPicture::readsAsQtReads()
{
    QFETCH(const char* const*, xpm);
    QFETCH(bool, ownReader);
    const QImage own = toolkit::xpmPicture(xpm);
    const QImage qt(xpm);
    QCOMPARE(own.size(), qt.size());
    QVERIFY(asArgb(own) == asArgb(qt));
    // Qt's reader makes indexed pictures; the program's own makes 32-bit ones.
    QCOMPARE(own.format() != qt.format(), ownReader);
}

void tst_XpmPicture::theWindowIconIsTheTwoPictures()
{
    const QIcon icon = QApplication::windowIcon();
    QCOMPARE(icon.availableSizes(), (QList<QSize> {QSize(32, 32), QSize(64, 64)}));
    QVERIFY(asArgb(icon.pixmap(QSize(32, 32), 1.0).toImage()) == asArgb(QImage(vilkotti_xpm)));
    QVERIFY(asArgb(icon.pixmap(QSize(64, 64), 1.0).toImage()) == asArgb(QImage(vilkotti_64_xpm)));
}

QTEST_MAIN(tst_XpmPicture)
#include "tst_xpm_picture.moc"
