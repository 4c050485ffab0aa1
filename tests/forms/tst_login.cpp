// The sign-in dialog driven through its real widgets.
#include "startup/frmLogin.h"
#include "startup/password_setting.h"
#include "toolkit/loaded_windows.h"
#include "window_test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using testing_support::MessageBoxAnswerer;

// Opens the sign-in dialog, types into it as a user would, and checks what it shows, what it
// answers and whether its OK flag ends up set. A test calls show(), which loads and opens a fresh
// frmLogin and hands back its two line edits, then sends keys through typeAndPressEnter() or
// directly. Message boxes met on the way are answered by a MessageBoxAnswerer, which has to exist
// before Return is pressed. The password setting is shared by the whole process, so the test that
// changes it puts it back.
class tst_Login : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testing_support::setUpTestApplication(); }
    void cleanup() { QVERIFY(testing_support::noVisibleTopLevels()); }

    void opensReadyForThePassword();
    void prefillsTheUserName();
    void masksEveryCharacterWithAStar();
    void wrongPasswordsThenTheRightOne();
    void wrongPasswordSelectsTheWholeText();
    void userNameTakesNoPart();
    void leavingWithoutSigningIn_data();
    void leavingWithoutSigningIn();
    void damagedSettingSaysWhy();

private:
    struct Shown
    {
        // Owns the dialog. The two line edits are its children, so their pointers die with it.
        std::unique_ptr<frmLogin> dialog;
        QLineEdit* password;
        QLineEdit* userName;
    };
    static Shown show();
    void typeAndPressEnter(const QString& text);
};

tst_Login::Shown tst_Login::show()
{
    Shown s {std::make_unique<frmLogin>(), nullptr, nullptr};
    s.dialog->load();
    s.dialog->open(); // modal, without blocking the test
    s.dialog->activateWindow();
    // QVERIFY returns without a value, which a function returning Shown cannot do, so an inactive
    // dialog gives a warning here and the tests' own focus checks decide.
    if (!QTest::qWaitForWindowActive(s.dialog.get()))
        qWarning("dialog not active");
    s.password = s.dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    s.userName = s.dialog->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
    return s;
}

// Types where the focus is, as a user would.
void tst_Login::typeAndPressEnter(const QString& text)
{
    QTRY_VERIFY(QApplication::focusWidget()); // focus comes back once a message box has gone
    QTest::keyClicks(QApplication::focusWidget(), text);
    // A line edit leaves Return to its dialog, which then presses the default button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

void tst_Login::opensReadyForThePassword()
{
    auto s = show();
    QCOMPARE(s.dialog->objectName(), QStringLiteral("frmLogin"));
    QCOMPARE(s.dialog->windowTitle(), QStringLiteral("Login to Vilkotti sales manager"));
    QVERIFY(s.dialog->isModal());
    QCOMPARE(QApplication::focusWidget(), s.password);
    QCOMPARE(s.dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->isDefault(), true);
    QVERIFY(!s.dialog->windowIcon().isNull());
    QVERIFY(!(s.dialog->windowFlags() & Qt::WindowMinMaxButtonsHint));
    // Index 0 means that load() registered the dialog and that no window of an earlier test is
    // still listed before it.
    QCOMPARE(toolkit::LoadedWindows::at(0), s.dialog.get());
    s.dialog->reject();
}

namespace {

// The account name as another program tells it: `id -un`, or on Windows the session's USERNAME.
QString accountNameFromTheSystem()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("USERNAME");
#else
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    // A program that cannot start, takes too long or reports an error gives an empty name, which
    // the caller turns into a failure.
    if (!id.waitForFinished() || id.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
#endif
}

} // namespace

void tst_Login::prefillsTheUserName()
{
    const QString expected = accountNameFromTheSystem();
    // Without this check an empty expected name would match a user name box that was never filled.
    QVERIFY2(!expected.isEmpty(), "the system named no account");
    auto s = show();
    QCOMPARE(s.userName->text(), expected);
    s.dialog->reject();
}

void tst_Login::masksEveryCharacterWithAStar()
{
    auto s = show();
    QTest::keyClicks(s.password, QStringLiteral("secret"));
    // displayText() is what the box draws, while text() would still be "secret": six characters,
    // six stars.
    QCOMPARE(s.password->displayText(), QStringLiteral("******"));
    s.dialog->reject();
}

void tst_Login::wrongPasswordsThenTheRightOne()
{
    auto s = show();
    MessageBoxAnswerer answerer;
    // The password setting's verdicts are the password tests' table; the dialog checks what was
    // typed as it stands (no other case, for one).
    for (const char* wrong : {"x", "V", "vv", "password"}) {
        typeAndPressEnter(QString::fromLatin1(wrong));
        QVERIFY(s.dialog->isVisible());
    }
    QCOMPARE(answerer.seen.size(), 4);
    for (const auto& message : answerer.seen) {
        QCOMPARE(message.title, QStringLiteral("Login"));
        QCOMPARE(message.text, QStringLiteral("Invalid Password, the police is on the way."));
        QCOMPARE(message.buttonCount, 1);
    }
    QVERIFY(!s.dialog->OK);

    // If the wrong words were not replaced, the box would now hold "xVvvpasswordv" and OK would
    // stay false.
    typeAndPressEnter(QStringLiteral("v")); // replaces the selected wrong one
    QVERIFY(s.dialog->OK);
    QVERIFY(s.dialog->isHidden());
    QCOMPARE(answerer.seen.size(), 4);
    toolkit::LoadedWindows::unload(s.dialog.get());
}

void tst_Login::wrongPasswordSelectsTheWholeText()
{
    auto s = show();
    MessageBoxAnswerer answerer;
    typeAndPressEnter(QStringLiteral("wrong"));
    QCOMPARE(answerer.seen.size(), 1);
    // The focus comes back through the event loop after the box has closed, so this waits; the
    // selection is read after that.
    QTRY_COMPARE(QApplication::focusWidget(), s.password);
    QCOMPARE(s.password->selectionStart(), 0);
    QCOMPARE(s.password->selectedText(), QStringLiteral("wrong"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("v"));
    QCOMPARE(s.password->text(), QStringLiteral("v"));
    s.dialog->reject();
}

void tst_Login::userNameTakesNoPart()
{
    // An empty and a foreign name both sign in with the right password. Each pass has its own
    // dialog, destroyed at the end of the pass.
    for (const QString& name : {QString(), QStringLiteral("somebody else")}) {
        auto s = show();
        s.userName->setText(name);
        typeAndPressEnter(QStringLiteral("v"));
        QVERIFY(s.dialog->OK);
        QVERIFY(s.dialog->isHidden());
    }
}

void tst_Login::leavingWithoutSigningIn_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << QStringLiteral("cancel");
    QTest::newRow("Esc") << QStringLiteral("esc");
    QTest::newRow("close box") << QStringLiteral("close");
    QTest::newRow("Esc after typing the right password") << QStringLiteral("typed-esc");
}

void tst_Login::leavingWithoutSigningIn()
{
    QFETCH(QString, how);
    auto s = show();
    if (how == QLatin1String("cancel"))
        QTest::mouseClick(
            s.dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    else if (how == QLatin1String("esc"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else if (how == QLatin1String("close"))
        QVERIFY(s.dialog->close());
    else {
        // The right password is in the box but not confirmed, so Esc must still leave OK false.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("v"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    QVERIFY(s.dialog->isHidden());
    QVERIFY(!s.dialog->OK);
}

void tst_Login::damagedSettingSaysWhy()
{
#ifdef Q_OS_WIN
    QSKIP("the registry's damage is the password tests' (tst_password_os)");
#else
    // A setting folder that every user may write: the box names it and what is wrong, on one
    // line of its own below the advice, so that a user can tell the administrator.
    QTemporaryDir settings;
    QVERIFY(QDir(settings.path()).mkdir(QStringLiteral("vilkotti")));
    const QString folder = settings.filePath(QStringLiteral("vilkotti"));
    // The parent folder is writable by its owner alone, so the fault to be reported is the one of
    // the folder inside it.
    QVERIFY(QFile::setPermissions(settings.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
            | QFile::ExeOther));
    // Qt's flags use one hexadecimal digit each for owner, user, group and other. With all of them
    // set the folder gets mode 0777, the number expected in the message below.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
    const std::string top = settings.path().toStdString();
    password::setSystemSettingPlace(password_os::testPlace(top, top));
    auto s = show();
    MessageBoxAnswerer answerer;
    typeAndPressEnter(QStringLiteral("v"));
    // Done before the first check on the answers, because a failing QCOMPARE returns at once and
    // would leave the damaged setting to later tests.
    testing_support::setUpTestApplication(); // back to no setting at all
    QCOMPARE(answerer.seen.size(), 1);
    // Splitting at the line breaks must give exactly two parts, the advice and the reason, so an
    // extra line fails as well.
    QCOMPARE(answerer.seen[0].text.split(QLatin1Char('\n')),
        (QStringList {QStringLiteral("The password setting is damaged, so nobody can sign in. "
                                     "Ask your administrator to set the password again."),
            folder + QStringLiteral(" can be written by every user (mode 0777).")}));
    QVERIFY(!s.dialog->OK);
    s.dialog->reject();
#endif
}

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(tst_Login)
#include "tst_login.moc"
