// Every focus stop of every window shows the focus: Tab through each window and compare each
// control as drawn with the focus and without it.
#include "loaded_forms.h"
#include "window_test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// A text box, which shows its caret when it has the focus. (An editable combo box selects its
// whole text as Tab reaches it, which shows in either style.)
bool hasCaret(const QWidget* control)
{
    return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control);
}

// The part of a control where its focus has to show: all of it, but for a text box its edge
// alone (its caret, inside, blinks whether it is looked at or not).
bool differsWhereFocusShows(const QWidget* control, const QImage& without, const QImage& with)
{
    const bool caret = hasCaret(control);
    const int edge = int(3 * without.devicePixelRatio());
    const QRect inner = without.rect().adjusted(edge, edge, -edge, -edge);
    for (int y = 0; y < without.height(); ++y) {
        for (int x = 0; x < without.width(); ++x) {
            if (caret && inner.contains(x, y))
                continue;
            if (without.pixel(x, y) != with.pixel(x, y))
                return true;
        }
    }
    return false;
}

// The control that draws the focus of the widget that has it: an editable combo box's, not its
// line edit's.
QWidget* shownPart(QWidget* focused)
{
    auto* combo = qobject_cast<QComboBox*>(focused->parentWidget());
    return combo && combo->lineEdit() == focused ? combo : focused;
}

} // namespace

class tst_FocusMarks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testing_support::setUpTestApplication(); }
    void everyFocusStopShowsTheFocus_data();
    void everyFocusStopShowsTheFocus();
};

void tst_FocusMarks::everyFocusStopShowsTheFocus_data()
{
    QTest::addColumn<int>("window");
    QTest::newRow("sign-in") << 0;
    QTest::newRow("order window") << 1;
    QTest::newRow("About") << 2;
}

void tst_FocusMarks::everyFocusStopShowsTheFocus()
{
    QFETCH(int, window);
    const testing_support::LoadedForms forms;
    QWidget* shown = forms.all().at(window);
    QVERIFY(testing_support::showActive(shown));
    QWidget* first = QApplication::focusWidget();
    QVERIFY(first);

    // The stops in tab order, as Tab reaches them.
    QList<QWidget*> stops {shownPart(first)};
    for (;;) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* reached = shownPart(QApplication::focusWidget());
        if (reached == stops.first())
            break;
        stops << reached;
        QVERIFY(stops.size() <= 20);
    }
    QVERIFY(stops.size() >= 2);

    // Each stop as it looks while the one before it has the focus, then with it, reached by Tab.
    QStringList unmarked;
    QStringList caretOnly; // text boxes whose edge does not change
    bool textBoxesFramed = false;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        QWidget* next = stops.at((i + 1) % stops.size());
        const QImage without = next->grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(shownPart(QApplication::focusWidget()), next);
        const bool marked = differsWhereFocusShows(next, without, next->grab().toImage());
        if (!marked)
            (hasCaret(next) ? caretOnly : unmarked) << next->objectName();
        if (marked && qobject_cast<QLineEdit*>(next))
            textBoxesFramed = true;
    }
    // Where the style frames a focused one-line text box (Fusion), every text box is framed
    // alike; where the caret alone shows the focus in them (Windows), in all of them.
    if (textBoxesFramed)
        unmarked << caretOnly;
    QVERIFY2(unmarked.isEmpty(), qPrintable(unmarked.join(QLatin1Char(' '))));
}

QTEST_MAIN(tst_FocusMarks)
#include "tst_focus_marks.moc"
