// The order window: first display, live pricing and the rejected-quantity message.
#include "order/frmMain.h"
#include "window_test_support.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using testing_support::MessageBoxAnswerer;
using testing_support::RecordingMessages;
using testing_support::ShownBox;

// Drives a live frmMain with simulated keys, mouse clicks and direct setters, then checks what its
// controls show. Qt Test runs init() and cleanup() around each test function, and around each row
// where a _data partner supplies rows, so every case starts from a newly loaded window. A test
// reaches the controls by object name through control<T>(), makes a change, and reads the result
// from total(), the quantity box or orderState(). The expected totals follow (size price + ticked
// extras) x quantity, with sizes priced 100 to 400 and the two extras 50 and 100.
class tst_OrderWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testing_support::setUpTestApplication(); }
    void init();
    void cleanup();

    void firstDisplay();
    void sizeAndExtrasReprice();
    void typingTheQuantity_data();
    void typingTheQuantity();
    void pastingTheQuantity();
    void emptyThenLetterResetsToOne();
    void rejectedQuantityShowsARealMessageBox();
    void overflowShowsUntilTheQuantityFits();
    void aHugePasteKeepsItsMeaningInAShortText_data();
    void aHugePasteKeepsItsMeaningInAShortText();
    void emptiedQuantityKeepsTheLastOne_data();
    void emptiedQuantityKeepsTheLastOne();
    void choicesThatDoNotPrice();
    void freeTextInTheSizeBoxIsNoChoice_data();
    void freeTextInTheSizeBoxIsNoChoice();
    void choosingFromTheSizeListPrices();
    void theSizeBoxSelectsItsTextWithTheFocus();
    void optionPairStopIsTheSelectedButton_data();
    void optionPairStopIsTheSelectedButton();
    void optionPressedButNotSelectedIsNoStop();

private:
    // Looks the control up by object name in the current window. The pointer dies with that
    // window, so fetch it anew in each test instead of storing it in a member.
    template<typename T> T* control(const char* name)
    {
        return testing_support::control<T>(window_.get(), name);
    }
    // Returns the text rather than a number because the label can also read "Overflow".
    QString total() { return control<QLabel>("LabelHinta")->text(); }
    QLineEdit* quantity() { return control<QLineEdit>("TextMaara"); }
    // Types at the end of the quantity box; '\b' is Backspace, '^' Home and '*' select all.
    void typeQuantity(const QString& keys)
    {
        // End drops any selection and puts the cursor last, so the first key adds to the text
        // instead of replacing it. From "1", the keys "3" give "13". Since '\b', '^' and '*' stand
        // for keys here, those three characters cannot be typed literally.
        quantity()->setFocus();
        QTest::keyClick(quantity(), Qt::Key_End);
        for (const QChar key : keys) {
            if (key == u'\b')
                QTest::keyClick(quantity(), Qt::Key_Backspace);
            else if (key == u'^')
                QTest::keyClick(quantity(), Qt::Key_Home);
            else if (key == u'*')
                QTest::keyClick(quantity(), Qt::Key_A, Qt::ControlModifier);
            else
                QTest::keyClick(quantity(), key.toLatin1());
        }
    }

    // Holds a window only between init() and cleanup(). The helpers above dereference it, so they
    // cannot be used from initTestCase() or from a _data function.
    std::unique_ptr<frmMain> window_;
};

void tst_OrderWindow::init()
{
    window_ = std::make_unique<frmMain>();
    // The window is loaded before it is shown, and the test goes on only once showActive() reports
    // success, because the focus and keyboard checks depend on an active window.
    window_->load();
    QVERIFY(testing_support::showActive(window_.get()));
}

void tst_OrderWindow::cleanup()
{
    // Destroying the window first makes the next check meaningful: a top-level widget still
    // visible after this, such as a message box left open, fails the case that left it.
    window_.reset();
    QVERIFY(testing_support::noVisibleTopLevels());
}

void tst_OrderWindow::firstDisplay()
{
    QCOMPARE(window_->windowTitle(), QStringLiteral("Vilkotti sales manager"));
    QCOMPARE(control<QComboBox>("ComboTyyppi")->currentText(), QStringLiteral("a small vilkotti"));
    QVERIFY(control<QRadioButton>("OptionLisa1")->isChecked());
    QVERIFY(!control<QRadioButton>("OptionLisa2")->isChecked());
    QVERIFY(!control<QCheckBox>("CheckLisa1")->isChecked());
    QVERIFY(!control<QCheckBox>("CheckLisa2")->isChecked());
    QCOMPARE(quantity()->text(), QStringLiteral("1"));
    QCOMPARE(total(), QStringLiteral("100"));
    QCOMPARE(QApplication::focusWidget(), control<QComboBox>("ComboTyyppi"));

    // The order behind the window must agree with the labels: (100 + 0 + 0) x 1 = 100.
    const order::OrderState& state = window_->orderState();
    QCOMPARE(state.TyyppiHinta, 100);
    QCOMPARE(state.Lisa1Hinta, 0);
    QCOMPARE(state.Lisa2Hinta, 0);
    QCOMPARE(state.Maara, 1);

    auto* combo = control<QComboBox>("ComboTyyppi");
    QCOMPARE(combo->count(), 4);
    // Each item's data equals its position in the list, so inserting or reordering sizes without
    // renumbering their data fails here.
    for (int i = 0; i < combo->count(); ++i)
        QCOMPARE(combo->itemData(i).toInt(), i);
}

void tst_OrderWindow::sizeAndExtrasReprice()
{
    auto* combo = control<QComboBox>("ComboTyyppi");
    // Three Down keys take the index from 0 to 3, each one a choice of its own. The steps below
    // build on one another: 400, then + 50 = 450, then + 100 = 550, then x 2 = 1100, and without
    // the first extra 500 x 2 = 1000.
    combo->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(combo, Qt::Key_Down); // the sizes, chosen with the keyboard
    QCOMPARE(combo->currentText(), QStringLiteral("a giant vilkotti"));
    QCOMPARE(total(), QStringLiteral("400"));
    QTest::mouseClick(control<QCheckBox>("CheckLisa1"), Qt::LeftButton);
    QCOMPARE(total(), QStringLiteral("450"));
    QTest::mouseClick(control<QCheckBox>("CheckLisa2"), Qt::LeftButton);
    QCOMPARE(total(), QStringLiteral("550"));
    // Backspace empties the box before the 2 is typed. Without it the text would become "12".
    typeQuantity(QStringLiteral("\b2"));
    QCOMPARE(total(), QStringLiteral("1100"));
    QTest::mouseClick(control<QCheckBox>("CheckLisa1"), Qt::LeftButton);
    QCOMPARE(total(), QStringLiteral("1000"));
}

void tst_OrderWindow::typingTheQuantity_data()
{
    QTest::addColumn<QString>("keys"); // typed after the initial "1"
    QTest::addColumn<QString>("expectedTotal");
    QTest::newRow("13") << QStringLiteral("3") << QStringLiteral("1300");
    // A half goes to the even neighbour, so 1.5 becomes 2 and the total 200. The text passes
    // through "1." on the way, which must raise no message either.
    QTest::newRow("1.5 rounds to even") << QStringLiteral(".5") << QStringLiteral("200");
    // The minus goes in last, at the front: "1", "", "3", "-3". Typed first it would stand alone
    // for a moment, and a lone minus is rejected with a message.
    QTest::newRow("-3") << QStringLiteral("\b3^-") << QStringLiteral("-300");
    QTest::newRow("blanks around") << QStringLiteral(" ") << QStringLiteral("100");
}

void tst_OrderWindow::typingTheQuantity()
{
    QFETCH(QString, keys);
    QFETCH(QString, expectedTotal);
    // Every intermediate text is checked as well as the final one, since a message raised after
    // any single key would be listed here.
    RecordingMessages messages;
    typeQuantity(keys);
    QCOMPARE(total(), expectedTotal);
    QVERIFY(messages.seen.isEmpty());
}

void tst_OrderWindow::pastingTheQuantity()
{
    RecordingMessages messages;
    // Exponent notation is accepted: 1e2 is 100, and 100 x 100 gives 10000.
    quantity()->setText(QStringLiteral("1e2")); // one change, as a paste makes it
    QCOMPARE(total(), QStringLiteral("10000"));
    // Surrounding blanks are ignored and 2.5 rounds down to the even 2, where 1.5 rounds up to 2.
    // Rounding halves upwards would give 300.
    quantity()->setText(QStringLiteral(" 2.5 "));
    QCOMPARE(total(), QStringLiteral("200"));
    QVERIFY(messages.seen.isEmpty());
}

void tst_OrderWindow::emptyThenLetterResetsToOne()
{
    RecordingMessages messages;
    // A size other than the first tells the outcomes apart: 12 x 200 = 2400 before the reset, 1 x
    // 200 = 200 after it, so the reset is seen to keep the chosen size.
    control<QComboBox>("ComboTyyppi")->setCurrentIndex(1);
    typeQuantity(QStringLiteral("2")); // 12 x 200
    QCOMPARE(total(), QStringLiteral("2400"));
    // Emptying the box is not an error. It has to stay silent so that a user can clear the old
    // number before typing a new one.
    typeQuantity(QStringLiteral("*\b"));
    QCOMPARE(quantity()->text(), QString());
    QCOMPARE(total(), QStringLiteral("2400")); // keeps its last value
    QVERIFY(messages.seen.isEmpty());

    typeQuantity(QStringLiteral("x"));
    // Exactly one message: putting "1" back changes the text again, and that change must not raise
    // a second one.
    QCOMPARE(messages.seen.size(), 1);
    QCOMPARE(messages.seen[0].text,
        QStringLiteral("Please enter a number, or I'll have to call the police."));
    QCOMPARE(messages.seen[0].title, QStringLiteral("Vilkotti Automation"));
    QCOMPARE(quantity()->text(), QStringLiteral("1"));
    QCOMPARE(total(), QStringLiteral("200"));
    QCOMPARE(window_->orderState().Maara, 1);
}

void tst_OrderWindow::rejectedQuantityShowsARealMessageBox()
{
    QString textWhileShown;
    // The callback reads the quantity box while the message is still up, which is the only moment
    // that shows whether the reset waits for the user. The string it writes to is declared first
    // so that it outlives the answerer.
    MessageBoxAnswerer answerer([&](const ShownBox&) {
        textWhileShown = quantity()->text();
        return true;
    });
    typeQuantity(QStringLiteral("\b-")); // a lone minus sign is no number
    QTRY_COMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Vilkotti Automation"));
    QCOMPARE(answerer.seen[0].text,
        QStringLiteral("Please enter a number, or I'll have to call the police."));
    QCOMPARE(answerer.seen[0].buttonCount, 1);
    QCOMPARE(textWhileShown, QStringLiteral("-")); // reset only after dismissal
    QCOMPARE(quantity()->text(), QStringLiteral("1"));
    QCOMPARE(total(), QStringLiteral("100"));
}

// The total shows what the order says it shows, after the quantity and after a choice: here
// "Overflow" beside a quantity text outside 16 bits, until a text that fits (the cases are the
// pricing tests' table).
void tst_OrderWindow::overflowShowsUntilTheQuantityFits()
{
    RecordingMessages messages;
    // A signed 16-bit quantity ends at 32767, so 40000 is a number but does not fit. It gives
    // "Overflow" in the total rather than the message for text that is no number.
    quantity()->setText(QStringLiteral("40000")); // pasted
    QCOMPARE(total(), QStringLiteral("Overflow"));
    QTest::mouseClick(control<QCheckBox>("CheckLisa1"), Qt::LeftButton);
    QCOMPARE(total(), QStringLiteral("Overflow")); // not 150, the total of the 1 kept
    // The extra ticked during the overflow still counts once the quantity fits: (100 + 50) x 3 =
    // 450.
    quantity()->setText(QStringLiteral("3"));
    QCOMPARE(total(), QStringLiteral("450"));
    QVERIFY(messages.seen.isEmpty());
}

void tst_OrderWindow::aHugePasteKeepsItsMeaningInAShortText_data()
{
    // A megabyte pasted: cut to a length, its zeros or blanks would make it another number.
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("total");
    // 1 << 20 is 1048576 characters. The rows put the digits that matter at the end, at the start
    // or around a decimal point, so that no simple cut from either side satisfies them all.
    const QString megabyte(1 << 20, QLatin1Char('0'));
    QTest::newRow("zeros, then 5")
        << megabyte + QStringLiteral("5") << QStringLiteral("5") << QStringLiteral("500");
    QTest::newRow("3, then blanks") << QStringLiteral("3") + QString(1 << 20, QLatin1Char(' '))
                                    << QStringLiteral("3") << QStringLiteral("300");
    // The kept text is the rounded quantity: 2.5 followed by zeros is still exactly halfway and
    // goes to the even 2.
    QTest::newRow("a fraction halfway")
        << QStringLiteral("2.5") + megabyte << QStringLiteral("2") << QStringLiteral("200");
    // The value is 9 followed by a megabyte of zeros, far beyond 16 bits. The short text kept for
    // it must overflow too, and 99999 does.
    QTest::newRow("nines") << QStringLiteral("9") + megabyte << QStringLiteral("99999")
                           << QStringLiteral("Overflow");
    QTest::newRow("negative nines") << QStringLiteral(" -9") + megabyte << QStringLiteral("-99999")
                                    << QStringLiteral("Overflow");
    // Shorter ones stay as they are.
    const QString long999 = QString(998, QLatin1Char('0')) + QStringLiteral("7");
    // 998 zeros and a 7 make 999 characters. The text must come back unchanged, leading zeros
    // included, and still price as 7 x 100 = 700.
    QTest::newRow("999 characters") << long999 << long999 << QStringLiteral("700");
}

void tst_OrderWindow::aHugePasteKeepsItsMeaningInAShortText()
{
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    QFETCH(QString, total);
    RecordingMessages messages;
    control<QComboBox>("ComboTyyppi")->setCurrentIndex(0);
    quantity()->setText(pasted);
    // Checks the text the box itself holds after the paste, so the shortening has to be written
    // back to the control and not only used for the price.
    QCOMPARE(quantity()->text(), kept);
    // The fetched column hides the member function of the same name, hence this->.
    QCOMPARE(this->total(), total);
    QVERIFY(messages.seen.isEmpty());
}

void tst_OrderWindow::emptiedQuantityKeepsTheLastOne_data()
{
    // One rule whatever the box held: emptied, it shows what it showed, and the next change
    // prices the last quantity that was accepted ("Overflow" only while the text cannot be).
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // before and after the box is emptied
    QTest::addColumn<QString>("afterKanta"); // Kanta ticked: (100 + 50) x the kept quantity
    QTest::newRow("a quantity") << QStringLiteral("3") << QStringLiteral("300")
                                << QStringLiteral("450");
    // 40000 was never accepted, so the kept quantity is still the initial 1 and ticking the extra
    // gives (100 + 50) x 1 = 150.
    QTest::newRow("an overflowing quantity, 1 kept")
        << QStringLiteral("40000") << QStringLiteral("Overflow") << QStringLiteral("150");
}

void tst_OrderWindow::emptiedQuantityKeepsTheLastOne()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, afterKanta);
    RecordingMessages messages;
    quantity()->setText(typed); // pasted over the 1
    QCOMPARE(total(), shown);
    // Deleting in one step matters: removing 40000 digit by digit would pass through 4000, which
    // fits and would become the kept quantity.
    typeQuantity(QStringLiteral("*\b")); // all of it deleted at once
    QCOMPARE(quantity()->text(), QString());
    QCOMPARE(total(), shown);
    // Ticking an extra forces a new price while the box is empty, which reveals the kept quantity:
    // 3 gives 450, and after the overflow 1 gives 150.
    QTest::mouseClick(control<QCheckBox>("CheckLisa1"), Qt::LeftButton);
    QCOMPARE(total(), afterKanta);
    QVERIFY(messages.seen.isEmpty());
}

void tst_OrderWindow::choicesThatDoNotPrice()
{
    RecordingMessages messages;
    // The other option, the customer text and the picture must all leave the price alone. The
    // digits in "Matti 12" would show up in the total if that text were taken for a quantity.
    QTest::mouseClick(control<QRadioButton>("OptionLisa2"), Qt::LeftButton);
    QVERIFY(control<QRadioButton>("OptionLisa2")->isChecked());
    QVERIFY(!control<QRadioButton>("OptionLisa1")->isChecked());
    QTest::keyClicks(control<QPlainTextEdit>("TextTilaaja"), QStringLiteral("Matti 12"));
    QTest::mouseClick(control<QLabel>("PictureEsi"), Qt::LeftButton);
    QCOMPARE(total(), QStringLiteral("100"));
    QCOMPARE(window_->orderState().TyyppiHinta, 100);
    QVERIFY(messages.seen.isEmpty());
}

void tst_OrderWindow::freeTextInTheSizeBoxIsNoChoice_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ending");
    const QStringList texts {QStringLiteral("a small vilkotti"), // an item's exact text
        QStringLiteral("A MEDIUM VILKOTTI"), // another item in other case
        QStringLiteral("a b"), QStringLiteral("a"), // prefixes of items
        QStringLiteral("a huge one")}; // no item at all
    const QStringList endings {
        QStringLiteral("Return"), QStringLiteral("Tab"), QStringLiteral("click elsewhere")};
    // Five texts with three endings give 15 rows, each with a window of its own.
    for (const QString& typed : texts) {
        for (const QString& ending : endings)
            QTest::addRow("%s, %s", qPrintable(typed), qPrintable(ending)) << typed << ending;
    }
}

// Whatever is typed into the text part, and however the typing ends, the chosen size and
// the total stay; the text stays as typed, not completed to an item.
void tst_OrderWindow::freeTextInTheSizeBoxIsNoChoice()
{
    QFETCH(QString, typed);
    QFETCH(QString, ending);
    auto* combo = control<QComboBox>("ComboTyyppi");
    // None of the typed texts names this last item, so a text wrongly taken as a choice would move
    // the index away from 3 and the total away from 400.
    combo->setCurrentIndex(3);
    QCOMPARE(total(), QStringLiteral("400"));
    // Created after the index is set, so the spy counts only changes caused by the typing and its
    // ending.
    QSignalSpy chosen(combo, &QComboBox::currentIndexChanged);
    combo->setFocus();
    combo->lineEdit()->selectAll();
    // Keys go to whichever widget holds the focus, as real ones would, and replace the selected
    // text.
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QCOMPARE(combo->lineEdit()->text(), typed);

    if (ending == QLatin1String("Return")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else if (ending == QLatin1String("Tab")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control<QRadioButton>("OptionLisa1"));
    } else {
        auto* customer = control<QPlainTextEdit>("TextTilaaja");
        // A text edit scrolls its content inside a viewport, and that child widget is the one that
        // receives the mouse.
        QTest::mouseClick(customer->viewport(), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), customer);
    }
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(combo->currentIndex(), 3);
    QCOMPARE(total(), QStringLiteral("400"));
    QCOMPARE(window_->orderState().TyyppiHinta, 400);
    QCOMPARE(combo->lineEdit()->text(), typed);
    QCOMPARE(combo->count(), 4); // nothing was added to the list
}

// Choosing from the list still prices: by mouse, and with the arrow keys after free text.
void tst_OrderWindow::choosingFromTheSizeListPrices()
{
    auto* combo = control<QComboBox>("ComboTyyppi");
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    // The popup opens and closes over several events, so both states are waited for. Clicking
    // before the list is visible could miss the item.
    QTRY_VERIFY(list->isVisible());
    // visualRect() is in viewport coordinates, which is why the click goes to the viewport and not
    // to the list.
    const QRect medium = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, medium.center());
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(total(), QStringLiteral("200"));

    combo->setFocus();
    combo->lineEdit()->selectAll();
    // This is the exact text of item 3, while the chosen item stays 1. Down must therefore step
    // from 1 to 2 and show 300; had the text counted as a choice, the step would start from 3.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a giant vilkotti"));
    QCOMPARE(total(), QStringLiteral("200"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), 2);
    QCOMPARE(combo->lineEdit()->text(), QStringLiteral("a big vilkotti"));
    QCOMPARE(total(), QStringLiteral("300"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(total(), QStringLiteral("200"));
}

// As a native drop-down combo box: the whole text selected when the window opens with the
// focus there and when the focus comes back from elsewhere; a click into the text places the
// cursor instead.
void tst_OrderWindow::theSizeBoxSelectsItsTextWithTheFocus()
{
    auto* combo = control<QComboBox>("ComboTyyppi");
    QLineEdit* text = combo->lineEdit();
    const auto allSelected
        = [text] { return text->hasFocus() && text->selectedText() == text->text(); };
    QTRY_VERIFY(allSelected());

    // A plain line edit selects everything by itself when focus arrives by Tab. Using
    // OtherFocusReason checks that the size box does so without that help.
    quantity()->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(!combo->hasFocus());
    combo->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(allSelected());

    quantity()->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(!combo->hasFocus());
    // Clicks 4 pixels from the left edge, at mid-height, inside the text part and away from the
    // drop-down arrow.
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(4, text->height() / 2));
    QTRY_VERIFY(text->hasFocus());
    QVERIFY(!text->hasSelectedText());
}

void tst_OrderWindow::optionPairStopIsTheSelectedButton_data()
{
    QTest::addColumn<QString>("how");
    // Four routes to the same selection. They differ in whether the focus moves along, and the tab
    // stop must follow the selected button in each.
    for (const char* how : {"mouse", "arrow key", "code", "screen reader"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

// The pair is one tab stop, and Tab and Shift+Tab land on its selected button whichever way
// it was selected.
void tst_OrderWindow::optionPairStopIsTheSelectedButton()
{
    QFETCH(QString, how);
    auto* combo = control<QComboBox>("ComboTyyppi");
    auto* kaiverrettu = control<QRadioButton>("OptionLisa1");
    auto* koverrettu = control<QRadioButton>("OptionLisa2");
    // Selects a button by the route under test. The arrow route needs the focus in the size box
    // beforehand, since it uses one Tab to reach the pair; the arrow argument matters to that
    // route alone.
    auto select = [&](QRadioButton* button, Qt::Key arrow) {
        if (how == QLatin1String("mouse")) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (how == QLatin1String("arrow key")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // onto the pair
            QTest::keyClick(QApplication::focusWidget(), arrow);
        } else if (how == QLatin1String("code")) {
            button->setChecked(true);
        } else {
            QAccessibleActionInterface* actions
                = QAccessible::queryAccessibleInterface(button)->actionInterface();
            QVERIFY(actions && !actions->actionNames().isEmpty());
            actions->doAction(actions->actionNames().first()); // selects without focusing
        }
        QVERIFY(button->isChecked());
    };
    // Walks size box, pair, first extra and back again. Landing on the extra after one more Tab
    // proves the unselected button is skipped, and the way back proves the same for Shift+Tab.
    auto expectStop = [&](QRadioButton* stop) {
        combo->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), stop);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control<QCheckBox>("CheckLisa1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), stop);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(combo->hasFocus());
    };

    combo->setFocus();
    select(koverrettu, Qt::Key_Down);
    expectStop(koverrettu);
    // The second round goes back to the button selected at the start, so a stop that moves once
    // and then sticks is caught.
    combo->setFocus();
    select(kaiverrettu, Qt::Key_Up);
    expectStop(kaiverrettu);
    QCOMPARE(total(), QStringLiteral("100"));
}

// Pressing a button and letting go elsewhere focuses it without selecting it; once the focus
// has left, the stop is the selected button again.
void tst_OrderWindow::optionPressedButNotSelectedIsNoStop()
{
    auto* kaiverrettu = control<QRadioButton>("OptionLisa1");
    auto* koverrettu = control<QRadioButton>("OptionLisa2");
    koverrettu->setChecked(true);
    QTest::mousePress(kaiverrettu, Qt::LeftButton);
    // The release point lies outside the button, above and to its left, so the press does not
    // become a click.
    QTest::mouseRelease(kaiverrettu, Qt::LeftButton, {}, QPoint(-20, -20));
    QVERIFY(kaiverrettu->hasFocus());
    QVERIFY(koverrettu->isChecked());
    // Tab must leave the pair even from the unselected button, not move to the selected one next
    // to it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control<QCheckBox>("CheckLisa1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), koverrettu);
}

QTEST_MAIN(tst_OrderWindow)
#include "tst_order_window.moc"
