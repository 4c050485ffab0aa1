// Keyboard and screen-reader use of every window: what an assistive tool reads for each
// control, the Tab order both ways with its wrap, and the access keys.
#include "about/frmAbout.h"
#include "about/sysinfo/registry_file.h"
#include "about/sysinfo/sysinfo_launcher.h"
#include "order/frmMain.h"
#include "startup/frmLogin.h"
#include "toolkit/announcer.h"
#include "toolkit/password_accessibility.h"
#include "toolkit/spoken_value.h"
#include "window_test_support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>
#include <limits>
#include <memory>

using testing_support::RecordingMessages;

// A step on the shown window: in the access key test it drives the window and checks the
// outcome, in the total's test it changes the order.
using WindowStep = std::function<void(QWidget*)>;
Q_DECLARE_METATYPE(WindowStep)

namespace {

std::unique_ptr<QWidget> makeWindow(const QString& name)
{
    if (name == QLatin1String("frmLogin")) {
        auto login = std::make_unique<frmLogin>();
        login->load();
        return login;
    }
    if (name == QLatin1String("frmMain")) {
        auto main = std::make_unique<frmMain>();
        main->load();
        return main;
    }
    // An empty registry: System Info reports the tool unavailable instead of starting one.
    auto about = std::make_unique<frmAbout>(
        nullptr, std::make_unique<about::RegistryFile>(about::RegistryFile::fromText("")));
    about->load();
    return about;
}

std::unique_ptr<QWidget> showWindow(const QString& name)
{
    std::unique_ptr<QWidget> window = makeWindow(name);
    if (!testing_support::showActive(window.get()))
        return nullptr;
    return window;
}

// The named control a widget belongs to: an editable combo box's line edit, say, is the box.
QWidget* controlOf(QWidget* widget)
{
    while (widget && (widget->objectName().isEmpty() || widget->objectName().startsWith(u"qt_")))
        widget = widget->parentWidget();
    return widget;
}

QString focusedControl()
{
    QWidget* control = controlOf(QApplication::focusWidget());
    return control ? control->objectName() : QStringLiteral("(nothing)");
}

QString accessibleText(QWidget* widget, QAccessible::Text role)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(role) : QString();
}

bool isPicture(const QLabel* label)
{
    return !label->pixmap().isNull()
        || (label->text().isEmpty() && (label->focusPolicy() & Qt::TabFocus));
}

// The letter after a single "&" (a doubled one is a literal ampersand), lower-cased.
QChar accessKey(const QString& text)
{
    static const QRegularExpression key(QStringLiteral("(?<!&)&([^&\\s])"));
    const QRegularExpressionMatch match = key.match(text);
    return match.hasMatch() ? match.captured(1).at(0).toLower() : QChar();
}

// Polls for a modal window of the given class, notes it and closes it.
class ModalCloser final : public QObject
{
public:
    explicit ModalCloser(const char* className)
        : className_(className)
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->inherits(className_)) {
                seen = modal->objectName();
                modal->close();
            }
        });
        timer_.start(10);
    }
    QString seen;

private:
    const char* className_;
    QTimer timer_;
};

} // namespace

class tst_Accessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testing_support::setUpTestApplication(); }
    void cleanup() { QTRY_VERIFY(testing_support::noVisibleTopLevels()); }

    void windows_data();
    void everyControlIsNamed_data() { windows_data(); }
    void everyControlIsNamed();
    void tabVisitsTheDeclaredOrderBothWays_data() { windows_data(); }
    void tabVisitsTheDeclaredOrderBothWays();
    void accessKeysAreUnique_data() { windows_data(); }
    void accessKeysAreUnique();
    void accessKeysWork_data();
    void accessKeysWork();
    void valueLabelsAreReadAsTheyShow();
    void valuesAreReadWithTheirCaptions();
    void controlsAreReadInTheirGroups_data();
    void controlsAreReadInTheirGroups();
    void totalIsReadAtTheControlsThatChangeIt_data();
    void totalIsReadAtTheControlsThatChangeIt();
    void totalChangesAreSpokenFromThoseControlsOnly();
    void lineEditsAreReadWhole_data();
    void lineEditsAreReadWhole();
    void pictureBoxesAreReadAsPictures_data();
    void pictureBoxesAreReadAsPictures();
    void passwordBoxEventsCarryOnlyItsMask();
};

void tst_Accessibility::windows_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("tabOrder"); // from the control focused on opening
    // The option pair is one stop: the selected button.
    QTest::newRow("frmLogin") << QStringLiteral("frmLogin")
                              << QStringList {QStringLiteral("txtPassword"),
                                     QStringLiteral("txtUserName"), QStringLiteral("cmdOK"),
                                     QStringLiteral("cmdCancel")};
    QTest::newRow("frmMain") << QStringLiteral("frmMain")
                             << QStringList {QStringLiteral("ComboTyyppi"),
                                    QStringLiteral("OptionLisa1"), QStringLiteral("CheckLisa1"),
                                    QStringLiteral("CheckLisa2"), QStringLiteral("TextMaara"),
                                    QStringLiteral("TextTilaaja"), QStringLiteral("PictureEsi")};
    QTest::newRow("frmAbout") << QStringLiteral("frmAbout")
                              << QStringList {QStringLiteral("cmdOK"), QStringLiteral("cmdSysInfo"),
                                     QStringLiteral("picIcon")};
}

// What a screen reader announces: every control the keyboard reaches and every button has a
// name, every picture a description, and every window a title.
void tst_Accessibility::everyControlIsNamed()
{
    QFETCH(QString, window);
    const std::unique_ptr<QWidget> top = showWindow(window);
    QVERIFY(top);
    QVERIFY(!accessibleText(top.get(), QAccessible::Name).isEmpty());

    int checked = 0;
    for (QWidget* widget : top->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(top.get()))
            continue;
        const bool focusable = (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled();
        if (!focusable && !qobject_cast<QAbstractButton*>(widget))
            continue;
        QWidget* control = controlOf(widget);
        const QString what = control ? control->objectName()
                                     : QString::fromLatin1(widget->metaObject()->className());
        QVERIFY2(!accessibleText(widget, QAccessible::Name).trimmed().isEmpty(),
            qPrintable(what + QLatin1Char(' ') + QLatin1String(widget->metaObject()->className())));
        ++checked;
    }
    QVERIFY(checked >= 3);

    // A frame inside a frame would take the outer one's title as its name from Qt.
    for (QGroupBox* frame : top->findChildren<QGroupBox*>()) {
        QCOMPARE(accessibleText(frame, QAccessible::Name), frame->title());
    }

    for (QLabel* label : top->findChildren<QLabel*>()) {
        if (isPicture(label)) {
            QVERIFY2(!accessibleText(label, QAccessible::Description).isEmpty(),
                qPrintable(label->objectName()));
        }
    }
    top->close();
}

void tst_Accessibility::tabVisitsTheDeclaredOrderBothWays()
{
    QFETCH(QString, window);
    QFETCH(QStringList, tabOrder);
    const std::unique_ptr<QWidget> top = showWindow(window);
    QVERIFY(top);
    QCOMPARE(focusedControl(), tabOrder.first());

    // Once round and back to the start each way: a control that kept the focus, an extra
    // stop or a missing one all show up here.
    for (qsizetype i = 1; i <= tabOrder.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusedControl(), tabOrder.at(i % tabOrder.size()));
    }
    for (qsizetype i = tabOrder.size() - 1; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focusedControl(), tabOrder.at(i));
    }
    top->close();
}

// Two controls (or two items of a menu) with one access key would make Alt+key cycle
// between them instead of acting.
void tst_Accessibility::accessKeysAreUnique()
{
    QFETCH(QString, window);
    const std::unique_ptr<QWidget> top = makeWindow(window);

    QList<QStringList> groups; // texts that share one key space
    QStringList windowTexts;
    for (QLabel* label : top->findChildren<QLabel*>()) {
        if (label->buddy())
            windowTexts << label->text();
    }
    for (QAbstractButton* button : top->findChildren<QAbstractButton*>())
        windowTexts << button->text();
    if (auto* bar = top->findChild<QMenuBar*>()) {
        for (QAction* menu : bar->actions())
            windowTexts << menu->text();
    }
    groups << windowTexts;
    for (QMenu* menu : top->findChildren<QMenu*>()) {
        QStringList items;
        for (QAction* action : menu->actions())
            items << action->text();
        groups << items;
    }

    for (const QStringList& texts : groups) {
        QHash<QChar, QString> owner;
        for (const QString& text : texts) {
            const QChar key = accessKey(text);
            if (key.isNull())
                continue;
            QVERIFY2(!owner.contains(key),
                qPrintable(QStringLiteral("%1 and %2").arg(owner.value(key), text)));
            owner.insert(key, text);
        }
    }
}

void tst_Accessibility::accessKeysWork_data()
{
    using Check = WindowStep;
    QTest::addColumn<QString>("window");
    QTest::addColumn<Check>("check");

    QTest::newRow("frmLogin Alt+U, Alt+P") << QStringLiteral("frmLogin") << Check([](QWidget*) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::AltModifier);
        QCOMPARE(focusedControl(), QStringLiteral("txtUserName"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        QCOMPARE(focusedControl(), QStringLiteral("txtPassword"));
    });
    QTest::newRow("frmAbout Alt+S") << QStringLiteral("frmAbout") << Check([](QWidget*) {
        RecordingMessages messages;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        QTRY_COMPARE(messages.seen.size(), 1); // a button's access key clicks it after a flash
        QCOMPARE(messages.seen[0].text, QString::fromLatin1(about::kSysInfoUnavailableMessage));
    });
    QTest::newRow("frmMain Alt+F, P") << QStringLiteral("frmMain") << Check([](QWidget* top) {
        RecordingMessages messages;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
        QTRY_COMPARE(
            QApplication::activePopupWidget(), top->findChild<QMenu*>(QStringLiteral("mnuFile")));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_P);
        QTRY_COMPARE(messages.seen.size(), 1);
        QCOMPARE(messages.seen[0].text, QStringLiteral("Print Code goes here!"));
    });
    QTest::newRow("frmMain Alt+H, A") << QStringLiteral("frmMain") << Check([](QWidget* top) {
        ModalCloser closer("frmAbout");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier);
        QTRY_COMPARE(
            QApplication::activePopupWidget(), top->findChild<QMenu*>(QStringLiteral("mnuHelp")));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_A);
        QTRY_COMPARE(closer.seen, QStringLiteral("frmAbout"));
    });
    QTest::newRow("frmMain Alt+F, X") << QStringLiteral("frmMain") << Check([](QWidget* top) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_X);
        QTRY_VERIFY(!top->isVisible());
    });
}

void tst_Accessibility::accessKeysWork()
{
    QFETCH(QString, window);
    QFETCH(WindowStep, check);
    const std::unique_ptr<QWidget> top = showWindow(window);
    QVERIFY(top);
    check(top.get());
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close(); // after a failure
    top->close();
}

// A label that shows a value is read as that value, the current one: no fixed name hides it.
void tst_Accessibility::valueLabelsAreReadAsTheyShow()
{
    const std::unique_ptr<QWidget> main = showWindow(QStringLiteral("frmMain"));
    QVERIFY(main);
    auto* total = main->findChild<QLabel*>(QStringLiteral("LabelHinta"));
    auto* count = main->findChild<QLabel*>(QStringLiteral("LabelMilleSec"));
    QCOMPARE(accessibleText(total, QAccessible::Name), QStringLiteral("100"));
    QCOMPARE(accessibleText(count, QAccessible::Name), QStringLiteral("797"));
    main->findChild<QLineEdit*>(QStringLiteral("TextMaara"))->setText(QStringLiteral("40000"));
    static_cast<frmMain*>(main.get())->millennium_Timer();
    QCOMPARE(accessibleText(total, QAccessible::Name), QStringLiteral("Overflow"));
    QCOMPARE(accessibleText(count, QAccessible::Name), QStringLiteral("796"));
    main->close();

    const std::unique_ptr<QWidget> about = showWindow(QStringLiteral("frmAbout"));
    QVERIFY(about);
    for (const char* name : {"lblDisclaimer", "lblTitle", "lblDescription"}) {
        auto* label = about->findChild<QLabel*>(QString::fromLatin1(name));
        QVERIFY(!label->text().isEmpty());
        QCOMPARE(accessibleText(label, QAccessible::Name), label->text());
    }
    // Screen readers read a dialog's loose labels as it opens only from three words up, so the
    // version line is named in three, with the version it shows.
    auto* version = about->findChild<QLabel*>(QStringLiteral("lblVersion"));
    QCOMPARE(version->text(), QStringLiteral("Version 1.0.0"));
    QCOMPARE(accessibleText(version, QAccessible::Name), QStringLiteral("Program version 1.0.0"));
    about->close();
}

// The total is read with its caption, and the size box with the caption of the frame it lies
// over, as label relations (on Linux a combo box's name is its current item).
void tst_Accessibility::valuesAreReadWithTheirCaptions()
{
    const std::unique_ptr<QWidget> main = showWindow(QStringLiteral("frmMain"));
    QVERIFY(main);
    auto labelsOf = [&main](const char* name) {
        QStringList labels;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(
            main->findChild<QWidget*>(QString::fromLatin1(name)));
        for (const auto& [label, relation] : face->relations(QAccessible::Label))
            labels << label->text(QAccessible::Name);
        return labels;
    };
    QVERIFY2(labelsOf("LabelHinta").contains(QStringLiteral("Yhteishinta:")),
        qPrintable(labelsOf("LabelHinta").join(u',')));
    QVERIFY2(labelsOf("ComboTyyppi").contains(QStringLiteral("Tyyppi")),
        qPrintable(labelsOf("ComboTyyppi").join(u',')));
    auto* sizeBox = main->findChild<QComboBox*>(QStringLiteral("ComboTyyppi"));
    QCOMPARE(accessibleText(sizeBox->lineEdit(), QAccessible::Name), QStringLiteral("Tyyppi"));
    main->close();
}

// Each option button and check box is read inside the "Tyyppi" frame, the quantity box inside
// "Määrä" and named by its visible label: a screen reader speaks the group on entering it.
void tst_Accessibility::controlsAreReadInTheirGroups_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("group");
    for (const char* name : {"OptionLisa1", "OptionLisa2", "CheckLisa1", "CheckLisa2"})
        QTest::newRow(name) << QString::fromLatin1(name) << QStringLiteral("Tyyppi");
    QTest::newRow("TextMaara") << QStringLiteral("TextMaara") << QStringLiteral("Määrä");
}

void tst_Accessibility::controlsAreReadInTheirGroups()
{
    QFETCH(QString, control);
    QFETCH(QString, group);
    const std::unique_ptr<QWidget> main = showWindow(QStringLiteral("frmMain"));
    QVERIFY(main);
    QAccessibleInterface* face
        = QAccessible::queryAccessibleInterface(main->findChild<QWidget*>(control));
    QVERIFY(face);
    QAccessibleInterface* enclosing = face->parent();
    while (enclosing && enclosing->role() != QAccessible::Grouping)
        enclosing = enclosing->parent();
    QVERIFY2(enclosing, qPrintable(control + QStringLiteral(" is in no group")));
    QCOMPARE(enclosing->text(QAccessible::Name), group);

    if (control == QLatin1String("TextMaara")) {
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Kappalemäärä:"));
        QStringList labels;
        for (const auto& [label, relation] : face->relations(QAccessible::Label))
            labels << label->object()->objectName();
        QVERIFY2(labels.contains(QStringLiteral("LabelMaara")), qPrintable(labels.join(u',')));
    }
    main->close();
}

namespace {

QString descriptionOf(QWidget* widget)
{
    return accessibleText(widget, QAccessible::Description);
}

// The controls whose use changes the total: the size box (and its text part, which has the
// focus, unless screen readers speak a description change of the box holding it), the two
// check boxes and the quantity box.
QList<QWidget*> totalChangers(QWidget* main)
{
    auto* size = main->findChild<QComboBox*>(QStringLiteral("ComboTyyppi"));
    QList<QWidget*> changers {size, main->findChild<QWidget*>(QStringLiteral("CheckLisa1")),
        main->findChild<QWidget*>(QStringLiteral("CheckLisa2")),
        main->findChild<QWidget*>(QStringLiteral("TextMaara"))};
    if (!toolkit::kDescriptionChangesAreSpoken)
        changers << size->lineEdit();
    return changers;
}

} // namespace

void tst_Accessibility::totalIsReadAtTheControlsThatChangeIt_data()
{
    QTest::addColumn<WindowStep>("change");
    QTest::addColumn<QString>("description");
    auto check = [](const char* name) {
        return [name](QWidget* main) {
            main->findChild<QCheckBox*>(QString::fromLatin1(name))->setChecked(true);
        };
    };
    auto quantity = [](const char* text) {
        return [text](QWidget* main) {
            main->findChild<QLineEdit*>(QStringLiteral("TextMaara"))
                ->setText(QString::fromUtf8(text));
        };
    };
    QTest::newRow("on opening") << WindowStep([](QWidget*) { /* as it opens */ })
                                << QStringLiteral("Yhteishinta: 100");
    QTest::newRow("a giant size") << WindowStep([](QWidget* main) {
        main->findChild<QComboBox*>(QStringLiteral("ComboTyyppi"))->setCurrentIndex(3);
    }) << QStringLiteral("Yhteishinta: 400");
    QTest::newRow("Kanta") << WindowStep(check("CheckLisa1")) << QStringLiteral("Yhteishinta: 150");
    QTest::newRow("Vahattu") << WindowStep(check("CheckLisa2"))
                             << QStringLiteral("Yhteishinta: 200");
    QTest::newRow("quantity 13") << WindowStep(quantity("13"))
                                 << QStringLiteral("Yhteishinta: 1300");
    QTest::newRow("quantity emptied")
        << WindowStep(quantity("")) << QStringLiteral("Yhteishinta: 100");
    QTest::newRow("quantity too big")
        << WindowStep(quantity("40000")) << QStringLiteral("Yhteishinta: Overflow");
    QTest::newRow("the customer typed in") << WindowStep([](QWidget* main) {
        main->findChild<QPlainTextEdit*>(QStringLiteral("TextTilaaja"))
            ->setPlainText(QStringLiteral("Matti"));
    }) << QStringLiteral("Yhteishinta: 100");
}

// The total label never has the focus, so each control that changes the total carries it, with
// its caption, as its description: a screen reader speaks it at the control's focus stop.
void tst_Accessibility::totalIsReadAtTheControlsThatChangeIt()
{
    QFETCH(WindowStep, change);
    QFETCH(QString, description);
    const std::unique_ptr<QWidget> main = showWindow(QStringLiteral("frmMain"));
    QVERIFY(main);
    change(main.get());
    for (QWidget* changer : totalChangers(main.get()))
        QCOMPARE(descriptionOf(changer), description);
    // Nothing else claims the total.
    for (const char* other : {"OptionLisa1", "OptionLisa2", "TextTilaaja", "PictureEsi"}) {
        const QString description
            = descriptionOf(main->findChild<QWidget*>(QString::fromLatin1(other)));
        QVERIFY2(!description.contains(QStringLiteral("Yhteishinta")), other);
    }
    main->close();
}

namespace {

// Where screen readers speak a description change of the focused control (or of the one
// holding it), each change of the total is one such change, and nothing is announced besides:
// Orca would say the total two or three times.
void spokenOnceAsDescriptionChanges(QWidget* main)
{
    QVERIFY(!main->findChild<toolkit::Announcer*>());
    auto* size = main->findChild<QComboBox*>(QStringLiteral("ComboTyyppi"));
    size->lineEdit()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(size->currentIndex(), 1);
    // The box holding the focused text part carries the total, the text part nothing.
    QCOMPARE(descriptionOf(size), QStringLiteral("Yhteishinta: 200"));
    QCOMPARE(descriptionOf(size->lineEdit()), QString());
}

// Elsewhere a change made from one of those controls is announced as a notification, once the
// toolkit has reported the change itself; one made elsewhere (by code, with the focus in the
// customer box) only updates the descriptions.
void announcedFromThoseControlsOnly(QWidget* main)
{
    auto* announcer = main->findChild<toolkit::Announcer*>();
    QVERIFY(announcer);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(announcer);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::Notification);
    QVERIFY(!announcer->isVisible()); // nothing on the screen
    QCOMPARE(announcer->message(), QString()); // the total shown on opening is no change

    auto* kanta = main->findChild<QCheckBox*>(QStringLiteral("CheckLisa1"));
    kanta->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(announcer->message(), QString()); // not before the check box's own report
    QTRY_COMPARE(announcer->message(), QStringLiteral("Yhteishinta: 150"));
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Yhteishinta: 150"));

    auto* quantity = main->findChild<QLineEdit*>(QStringLiteral("TextMaara"));
    quantity->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
    QTRY_COMPARE(announcer->message(), QStringLiteral("Yhteishinta: 1800"));

    main->findChild<QWidget*>(QStringLiteral("TextTilaaja"))->setFocus();
    quantity->setText(QStringLiteral("3"));
    QCOMPARE(descriptionOf(quantity), QStringLiteral("Yhteishinta: 450"));
    QCoreApplication::processEvents(); // a queued announcement would be made in this pass
    QCOMPARE(announcer->message(), QStringLiteral("Yhteishinta: 1800"));
}

} // namespace

void tst_Accessibility::totalChangesAreSpokenFromThoseControlsOnly()
{
    const std::unique_ptr<QWidget> main = showWindow(QStringLiteral("frmMain"));
    QVERIFY(main);
    if (toolkit::kDescriptionChangesAreSpoken)
        spokenOnceAsDescriptionChanges(main.get());
    else
        announcedFromThoseControlsOnly(main.get());
    main->close();
}

void tst_Accessibility::lineEditsAreReadWhole_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control"); // a combo box stands for its text part
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value"); // what a screen reader gets as the box's value
    QTest::addColumn<QString>("readable"); // and as its text
    auto row = [](const char* name, const char* window, const char* control, const QString& text,
                   const QString& value, const QString& readable) {
        QTest::newRow(name) << QString::fromLatin1(window) << QString::fromLatin1(control) << text
                            << value << readable;
    };
    row("quantity 17", "frmMain", "TextMaara", QStringLiteral("17"), QStringLiteral("17"),
        QStringLiteral("17"));
    row("quantity 1", "frmMain", "TextMaara", QStringLiteral("1"), QStringLiteral("1"),
        QStringLiteral("1"));
    row("quantity empty", "frmMain", "TextMaara", QString(), QString(), QString());
    row("user name", "frmLogin", "txtUserName", QStringLiteral("root"), QStringLiteral("root"),
        QStringLiteral("root"));
    row("size text part", "frmMain", "ComboTyyppi", QStringLiteral("a giant vilkotti"),
        QStringLiteral("a giant vilkotti"), QStringLiteral("a giant vilkotti"));
    row("password", "frmLogin", "txtPassword", QStringLiteral("v9"), QStringLiteral("**"),
        QString());
}

// Screen readers build the spoken line of a box from its attribute runs: one run must cover the
// whole text from every offset, or the line loses characters ("roo" for "root"). The password
// box keeps giving only its mask.
void tst_Accessibility::lineEditsAreReadWhole()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(QString, readable);
    const std::unique_ptr<QWidget> top = showWindow(window);
    QVERIFY(top);
    auto* widget = top->findChild<QWidget*>(control);
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        widget = combo->lineEdit();
    auto* box = qobject_cast<QLineEdit*>(widget);
    QVERIFY(box);
    box->setText(text);
    box->setFocus();
    box->repaint(); // a line edit places its text (scrolled, aligned) as it paints it

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
    QVERIFY(face && face->textInterface() && face->editableTextInterface());
    QCOMPARE(face->role(), QAccessible::EditableText);
    QCOMPARE(face->state().passwordEdit, box->echoMode() != QLineEdit::Normal);
    QVERIFY(face->state().editable && face->state().focused);
    QCOMPARE(face->text(QAccessible::Value), value);
    QAccessibleTextInterface* reading = face->textInterface();
    const auto length = int(text.size());
    QCOMPARE(reading->characterCount(), length);
    QCOMPARE(reading->text(0, length), readable);
    for (int offset = 0; offset <= length; ++offset) {
        int start = -1;
        int end = -1;
        QCOMPARE(reading->attributes(offset, &start, &end), QString());
        QCOMPARE(start, 0);
        QCOMPARE(end, length);
    }
    int start = -1;
    int end = -1;
    QCOMPARE(reading->textAtOffset(0, QAccessible::LineBoundary, &start, &end), readable);
    if (!readable.isEmpty()) {
        QCOMPARE(start, 0);
        QCOMPARE(end, length);
    }

    // Each character's rectangle lies in the box, left to right, and the point inside it
    // leads back to it.
    const QRect boxOnScreen(box->mapToGlobal(QPoint(0, 0)), box->size());
    int previousLeft = std::numeric_limits<int>::min();
    for (int offset = 0; offset < length; ++offset) {
        const QRect character = reading->characterRect(offset);
        const QString where = QStringLiteral("%1 at %2,%3 %4x%5 in %6,%7 %8x%9")
                                  .arg(offset)
                                  .arg(character.x())
                                  .arg(character.y())
                                  .arg(character.width())
                                  .arg(character.height())
                                  .arg(boxOnScreen.x())
                                  .arg(boxOnScreen.y())
                                  .arg(boxOnScreen.width())
                                  .arg(boxOnScreen.height());
        QVERIFY2(!character.isEmpty() && boxOnScreen.contains(character), qPrintable(where));
        QVERIFY(character.left() > previousLeft);
        previousLeft = character.left();
        QCOMPARE(
            reading->offsetAtPoint(character.center() - QPoint(character.width() / 4, 0)), offset);
    }
    QVERIFY(reading->characterRect(length).isNull());
    top->close();
}

void tst_Accessibility::pictureBoxesAreReadAsPictures_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("the empty preview") << QStringLiteral("frmMain") << QStringLiteral("PictureEsi")
                                       << QStringLiteral("Esikatselu");
    QTest::newRow("the About picture") << QStringLiteral("frmAbout") << QStringLiteral("picIcon")
                                       << QStringLiteral("Vilkotti picture");
}

// A picture box is a focus stop: a screen reader speaks it as a picture with its description,
// empty or not (a text label's description it leaves out).
void tst_Accessibility::pictureBoxesAreReadAsPictures()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    const std::unique_ptr<QWidget> top = showWindow(window);
    QVERIFY(top);
    auto* picture = top->findChild<QLabel*>(control);
    QVERIFY(picture && (picture->focusPolicy() & Qt::TabFocus));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(picture);
    QCOMPARE(face->role(), QAccessible::Graphic);
    QCOMPARE(face->text(QAccessible::Name), name);
    QCOMPARE(face->text(QAccessible::Description), picture->accessibleDescription());
    QVERIFY(!face->text(QAccessible::Description).isEmpty());
    // Every other label is read as text.
    for (QLabel* label : top->findChildren<QLabel*>()) {
        if (label != picture && !(label->focusPolicy() & Qt::TabFocus)) {
            QCOMPARE(QAccessible::queryAccessibleInterface(label)->role(), QAccessible::StaticText);
        }
    }
    top->close();
}

namespace {

struct SeenTextEvent
{
    QAccessible::Event type;
    QObject* object;
    int position;
    QString removed;
    QString inserted;
};
QList<SeenTextEvent> seenTextEvents;

void recordTextEvent(QAccessibleEvent* event)
{
    SeenTextEvent seen {event->type(), event->object(), -1, {}, {}};
    if (event->type() == QAccessible::TextInserted) {
        const auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        seen.position = e->changePosition();
        seen.inserted = e->textInserted();
    } else if (event->type() == QAccessible::TextRemoved) {
        const auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        seen.position = e->changePosition();
        seen.removed = e->textRemoved();
    } else if (event->type() == QAccessible::TextUpdated) {
        const auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        seen.position = e->changePosition();
        seen.removed = e->textRemoved();
        seen.inserted = e->textInserted();
    }
    seenTextEvents << seen;
}

} // namespace

// What the line edit tells the platform as the user types passes the program's filter: from
// the password box only its mask goes on, from other boxes the text as it is. (Offscreen Qt has
// no assistive bridge to raise these events itself; the end-to-end test listens to real ones.)
void tst_Accessibility::passwordBoxEventsCarryOnlyItsMask()
{
    const std::unique_ptr<QWidget> login = showWindow(QStringLiteral("frmLogin"));
    QVERIFY(login);
    auto* password = login->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    auto* userName = login->findChild<QLineEdit*>(QStringLiteral("txtUserName"));

    // The filter sits in front of the platform's bridge; here in front of a recorder.
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(&recordTextEvent);
    toolkit::maskPasswordsForAssistiveTools();
    const QAccessible::UpdateHandler filter = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(filter);
    QVERIFY(filter != &recordTextEvent);
    seenTextEvents.clear();
    for (QLineEdit* box : {password, userName}) {
        QAccessibleTextInsertEvent typed(box, 2, QStringLiteral("v9"));
        filter(&typed);
        QAccessibleTextRemoveEvent erased(box, 0, QStringLiteral("abc"));
        filter(&erased);
        QAccessibleTextUpdateEvent replaced(box, 0, QStringLiteral("abc"), QStringLiteral("v"));
        filter(&replaced);
        QAccessibleEvent focused(box, QAccessible::Focus);
        filter(&focused);
    }
    QAccessible::installUpdateHandler(nullptr);
    toolkit::maskPasswordsForAssistiveTools(); // in front of the platform again
    QAccessible::installUpdateHandler(before);

    QCOMPARE(seenTextEvents.size(), 8);
    const QList<SeenTextEvent> expected {
        {QAccessible::TextInserted, password, 2, {}, QStringLiteral("**")},
        {QAccessible::TextRemoved, password, 0, QStringLiteral("***"), {}},
        {QAccessible::TextUpdated, password, 0, QStringLiteral("***"), QStringLiteral("*")},
        {QAccessible::Focus, password, -1, {}, {}},
        {QAccessible::TextInserted, userName, 2, {}, QStringLiteral("v9")},
        {QAccessible::TextRemoved, userName, 0, QStringLiteral("abc"), {}},
        {QAccessible::TextUpdated, userName, 0, QStringLiteral("abc"), QStringLiteral("v")},
        {QAccessible::Focus, userName, -1, {}, {}}};
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(seenTextEvents[i].type, expected[i].type);
        QCOMPARE(seenTextEvents[i].object, expected[i].object);
        QCOMPARE(seenTextEvents[i].position, expected[i].position);
        QCOMPARE(seenTextEvents[i].removed, expected[i].removed);
        QCOMPARE(seenTextEvents[i].inserted, expected[i].inserted);
    }

    // What a screen reader reads of the box itself is the mask too.
    password->setText(QStringLiteral("v9"));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(password);
    QCOMPARE(face->text(QAccessible::Value), QStringLiteral("**"));
    for (const QString& text : {face->text(QAccessible::Name), face->text(QAccessible::Description),
             face->textInterface()->text(0, 2)}) {
        QVERIFY2(!text.contains(u'v') && !text.contains(u'9'), qPrintable(text));
    }
    login->close();
}

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
