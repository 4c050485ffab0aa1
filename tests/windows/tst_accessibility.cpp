// Keyboard and screen-reader use of every window: what an assistive tool reads for each
// control, the Tab order both ways with its wrap, and the access keys.
#include "about/frmAbout.h"
#include "about/sysinfo/registry_file.h"
#include "about/sysinfo/sysinfo_launcher.h"
#include "order/frmMain.h"
#include "startup/frmLogin.h"
#include "toolkit/password_accessibility.h"
#include "window_test_support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using testing_support::RecordingMessages;

// Each row of the access key test drives the shown window and checks the outcome.
using KeyCheck = std::function<void(QWidget*)>;
Q_DECLARE_METATYPE(KeyCheck)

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
    using Check = KeyCheck;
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
    QFETCH(KeyCheck, check);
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
    for (const char* name : {"lblVersion", "lblDisclaimer", "lblTitle", "lblDescription"}) {
        auto* label = about->findChild<QLabel*>(QString::fromLatin1(name));
        QVERIFY(!label->text().isEmpty());
        QCOMPARE(accessibleText(label, QAccessible::Name), label->text());
    }
    QCOMPARE(
        accessibleText(about->findChild<QLabel*>(QStringLiteral("lblVersion")), QAccessible::Name),
        QStringLiteral("Version 1.0.0"));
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
