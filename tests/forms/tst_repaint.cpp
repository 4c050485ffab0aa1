// What the order window repaints when something in it changes: a keystroke in the quantity box,
// a blink of a text cursor and a tick of the countdown repaint the controls that changed and
// nothing beneath them (no frame, not the form); and the window looks the same as when Qt
// composes those controls with what lies beneath them.
#include "order/frmMain.h"
#include "window_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Counts, for each widget of a window, the paint events that reach into the area of the
// watched widgets (the status clock, say, repaints elsewhere when the minute turns).
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(const QList<QWidget*>& watched)
        : window_(watched.first()->window())
    {
        for (QWidget* widget : watched)
            area_ += QRect(widget->mapTo(window_, QPoint(0, 0)), widget->size());
        qApp->installEventFilter(this);
    }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(PaintCounter)

    static QString nameOf(const QWidget* widget)
    {
        return widget->objectName().isEmpty()
            ? QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" in ")
                + widget->parentWidget()->objectName()
            : widget->objectName();
    }

    // "name n times; " for each painted widget not in `expected`.
    QString othersThan(const QStringList& expected) const
    {
        QString painted;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (!expected.contains(it.key()))
                painted += QStringLiteral("%1 %2 times; ").arg(it.key()).arg(it.value());
        }
        return painted;
    }

    bool allPainted(const QStringList& names, int times = 1) const
    {
        return std::all_of(names.cbegin(), names.cend(),
            [&](const QString& name) { return counts.value(name) >= times; });
    }

    QHash<QString, int> counts;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(object);
        if (event->type() != QEvent::Paint || !widget || widget->window() != window_)
            return false;
        const QRegion area = area_.translated(-widget->mapTo(window_, QPoint(0, 0)));
        if (static_cast<QPaintEvent*>(event)->region().intersects(area))
            ++counts[nameOf(widget)];
        return false;
    }

private:
    QWidget* window_;
    QRegion area_;
};

// Sets the cursor's flash time for the life of the object (0: a steady cursor).
class CursorFlashTime
{
public:
    explicit CursorFlashTime(int milliseconds)
        : saved_(QApplication::cursorFlashTime())
    {
        QApplication::setCursorFlashTime(milliseconds);
    }
    ~CursorFlashTime() { QApplication::setCursorFlashTime(saved_); }
    Q_DISABLE_COPY_MOVE(CursorFlashTime)

private:
    int saved_;
};

} // namespace

class tst_Repaint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testing_support::setUpTestApplication(); }
    void init();
    void cleanup();

    void aKeystrokeRepaintsTheBoxAndTheTotalAlone();
    void aTickRepaintsTheCountAlone();
    void aBlinkingCursorRepaintsItsBoxAlone_data();
    void aBlinkingCursorRepaintsItsBoxAlone();
    void theWindowLooksAsWithTheControlsSeeThrough_data();
    void theWindowLooksAsWithTheControlsSeeThrough();
    void whatIsOnScreenAfterTheChangesIsAWholeRepaint();

private:
    template<typename T> T* control(const char* name)
    {
        return testing_support::control<T>(window_.get(), name);
    }
    QLineEdit* sizeBoxText() { return control<QComboBox>("ComboTyyppi")->lineEdit(); }
    // Gives `box` the focus and waits until the focus change has been painted.
    bool focusAndSettle(QLineEdit* box)
    {
        PaintCounter paints({box});
        box->setFocus();
        return QTest::qWaitFor([&] { return paints.counts.value(PaintCounter::nameOf(box)) >= 1; });
    }

    std::unique_ptr<frmMain> window_;
};

void tst_Repaint::init()
{
    window_ = std::make_unique<frmMain>();
    window_->load();
    QVERIFY(testing_support::showActive(window_.get()));
    // The test's own ticks only.
    control<QTimer>("millennium")->stop();
}

void tst_Repaint::cleanup()
{
    window_.reset();
    QVERIFY(testing_support::noVisibleTopLevels());
}

// The quantity box and the total are repainted, not their frame, the window's frame or the form.
void tst_Repaint::aKeystrokeRepaintsTheBoxAndTheTotalAlone()
{
    const CursorFlashTime steady(0);
    auto* quantity = control<QLineEdit>("TextMaara");
    auto* total = control<QLabel>("LabelHinta");
    QVERIFY(focusAndSettle(quantity));
    QTest::keyClick(quantity, Qt::Key_End);
    const QStringList expected {QStringLiteral("TextMaara"), QStringLiteral("LabelHinta")};
    for (const Qt::Key key : {Qt::Key_2, Qt::Key_Backspace}) {
        PaintCounter paints({quantity, total});
        QTest::keyClick(quantity, key);
        QVERIFY2(QTest::qWaitFor([&] { return paints.allPainted(expected); }),
            "the box and the total were not repainted");
        QVERIFY2(paints.othersThan(expected).isEmpty(),
            qPrintable(QStringLiteral("also repainted: ") + paints.othersThan(expected)));
    }
    QCOMPARE(total->text(), QStringLiteral("100"));
}

// The count's label reaches a pixel under the label after it; the tick repaints neither that
// label nor what lies beneath the two.
void tst_Repaint::aTickRepaintsTheCountAlone()
{
    auto* count = control<QLabel>("LabelMilleSec");
    const QStringList expected {QStringLiteral("LabelMilleSec")};
    for (int tick = 0; tick < 2; ++tick) {
        PaintCounter paints({count});
        window_->millennium_Timer();
        QVERIFY2(QTest::qWaitFor([&] { return paints.allPainted(expected); }),
            "the count was not repainted");
        QVERIFY2(paints.othersThan(expected).isEmpty(),
            qPrintable(QStringLiteral("also repainted: ") + paints.othersThan(expected)));
    }
    QCOMPARE(count->text(), QStringLiteral("795"));
}

void tst_Repaint::aBlinkingCursorRepaintsItsBoxAlone_data()
{
    QTest::addColumn<QString>("box");
    // The window opens with the focus in the size box, whose text part lies on its white field.
    QTest::newRow("size box") << QStringLiteral("ComboTyyppi");
    QTest::newRow("quantity") << QStringLiteral("TextMaara");
}

void tst_Repaint::aBlinkingCursorRepaintsItsBoxAlone()
{
    QFETCH(QString, box);
    const CursorFlashTime fast(40);
    QLineEdit* text
        = box == QLatin1String("ComboTyyppi") ? sizeBoxText() : control<QLineEdit>("TextMaara");
    QVERIFY(focusAndSettle(text));
    const QStringList expected {PaintCounter::nameOf(text)};
    PaintCounter paints({text});
    QVERIFY2(QTest::qWaitFor([&] { return paints.allPainted(expected, 4); }),
        "the cursor did not blink");
    QVERIFY2(paints.othersThan(expected).isEmpty(),
        qPrintable(QStringLiteral("also repainted: ") + paints.othersThan(expected)));
}

void tst_Repaint::theWindowLooksAsWithTheControlsSeeThrough_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("focus in an extra") << QStringLiteral("CheckLisa1");
    QTest::newRow("focus in the quantity") << QStringLiteral("TextMaara");
    QTest::newRow("focus in the size box") << QStringLiteral("ComboTyyppi");
}

// Filled with the colour beneath them, and the count kept off the pixel its neighbour covers,
// the controls that repaint alone draw the window as it is drawn with them see-through.
void tst_Repaint::theWindowLooksAsWithTheControlsSeeThrough()
{
    QFETCH(QString, focus);
    const CursorFlashTime steady(0);
    control<QWidget>(focus.toLatin1().constData())->setFocus();
    const QImage drawn = window_->grab().toImage();
    const QList<QWidget*> filled {sizeBoxText(), control<QWidget>("TextMaara"),
        control<QWidget>("LabelHinta"), control<QWidget>("LabelMilleSec")};
    for (QWidget* widget : filled) {
        QVERIFY2(widget->autoFillBackground(), qPrintable(PaintCounter::nameOf(widget)));
        widget->setAutoFillBackground(false);
        widget->clearMask();
    }
    const QImage seeThrough = window_->grab().toImage();
    QCOMPARE(drawn.size(), seeThrough.size());
    QVERIFY(drawn == seeThrough);
}

// After a keystroke and ticks have each repainted only their controls, the form on the screen
// is what a whole repaint of it draws.
void tst_Repaint::whatIsOnScreenAfterTheChangesIsAWholeRepaint()
{
    const CursorFlashTime steady(0);
    auto* quantity = control<QLineEdit>("TextMaara");
    QVERIFY(focusAndSettle(quantity));
    {
        PaintCounter paints({quantity});
        QTest::keyClick(quantity, Qt::Key_End);
        QTest::keyClick(quantity, Qt::Key_7);
        QVERIFY(QTest::qWaitFor([&] { return paints.allPainted({QStringLiteral("TextMaara")}); }));
    }
    QCOMPARE(control<QLabel>("LabelHinta")->text(), QStringLiteral("1700"));
    {
        auto* count = control<QLabel>("LabelMilleSec");
        PaintCounter paints({count});
        for (int tick = 0; tick < 3; ++tick) // 797 to 794: a narrower, then a wider count
            window_->millennium_Timer();
        QVERIFY(
            QTest::qWaitFor([&] { return paints.allPainted({QStringLiteral("LabelMilleSec")}); }));
    }
    // The reference is a whole repaint drawn to the screen too: under Wine 10 a themed frame
    // drawn into an off-screen picture (grab) differs from the same frame on the screen.
    QScreen* screen = window_->screen();
    const auto grabScreen = [&] {
        return screen->grabWindow(window_->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage onScreen = grabScreen();
    window_->repaint();
    const QImage whole = grabScreen();
    QCOMPARE(onScreen.size(), whole.size());
    // The form's client, where the changes are (under Wine the menu bar's last row is drawn
    // apart from the rest of the window on the screen).
    const qreal ratio = whole.width() / qreal(window_->width());
    const QRect client = control<QWidget>("frmMainClient")->geometry();
    const QRect part(client.topLeft() * ratio, client.size() * ratio);
    if (onScreen.copy(part) != whole.copy(part)) {
        onScreen.save(QStringLiteral("repaint-on-screen.png"));
        whole.save(QStringLiteral("repaint-whole.png"));
        QFAIL("the window on the screen differs from a whole repaint: see repaint-on-screen.png "
              "and repaint-whole.png");
    }
}

QTEST_MAIN(tst_Repaint)
#include "tst_repaint.moc"
