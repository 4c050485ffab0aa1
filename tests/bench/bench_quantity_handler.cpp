// The reprice on each keystroke as the order window does it: a change of the quantity box
// runs the window's text-changed handler, which reads the text, prices the order and writes
// the total. QBENCHMARK figures; each row first checks the total the handler wrote.
#include "order/frmMain.h"
#include "toolkit/application.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <memory>

class bench_QuantityHandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { window_.reset(); }
    void textChanged_data();
    void textChanged();
    void keystroke();

private:
    QLineEdit* quantity() const
    {
        return window_->findChild<QLineEdit*>(QStringLiteral("TextMaara"));
    }
    QString total() const
    {
        return window_->findChild<QLabel*>(QStringLiteral("LabelHinta"))->text();
    }

    std::unique_ptr<frmMain> window_;
};

void bench_QuantityHandler::initTestCase()
{
    toolkit::setUpApplication();
    window_ = std::make_unique<frmMain>();
    window_->load();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QVERIFY(quantity());
}

void bench_QuantityHandler::textChanged_data()
{
    // Two texts, set in turn so that each one is a change; the total after the first.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("firstTotal");
    const QLocale locale = QLocale::system();
    QTest::newRow("whole") << QStringLiteral("12") << QStringLiteral("13")
                           << QStringLiteral("1200");
    QTest::newRow("fraction") << locale.toString(12.5) << locale.toString(13.5)
                              << QStringLiteral("1200");
    QTest::newRow("overflow") << QStringLiteral("40000") << QStringLiteral("40001")
                              << QStringLiteral("Overflow");
    // A pasted text of a thousand digits.
    QTest::newRow("long") << QString(1000, u'0') + u'7' << QString(1000, u'0') + u'8'
                          << QStringLiteral("700");
}

void bench_QuantityHandler::textChanged()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, firstTotal);
    QLineEdit* box = quantity();
    box->setText(QStringLiteral("1"));
    box->setText(first);
    QCOMPARE(total(), firstTotal);

    bool useFirst = false;
    QBENCHMARK
    {
        box->setText(useFirst ? first : second);
        useFirst = !useFirst;
    }
}

// A key typed and taken back: two key events, two reprices, as a person types.
void bench_QuantityHandler::keystroke()
{
    QLineEdit* box = quantity();
    box->setText(QStringLiteral("1"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_2);
    QCOMPARE(total(), QStringLiteral("1200"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(total(), QStringLiteral("100"));

    QBENCHMARK
    {
        QTest::keyClick(box, Qt::Key_2);
        QTest::keyClick(box, Qt::Key_Backspace);
    }
}

QTEST_MAIN(bench_QuantityHandler)
#include "bench_quantity_handler.moc"
