// Tests of the sign-in password setting and of the admin command vilkotti-passwd, with the
// system and user settings moved into a fresh temporary directory for every test.
#include "startup/password_setting.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>

#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

using password::Verdict;
Q_DECLARE_METATYPE(password::Verdict)

namespace password {
char* toString(const Verdict& verdict)
{
    switch (verdict) {
    case Verdict::Correct:
        return qstrdup("Correct");
    case Verdict::Wrong:
        return qstrdup("Wrong");
    case Verdict::SettingDamaged:
        return qstrdup("SettingDamaged");
    }
    return qstrdup("?");
}
} // namespace password

namespace {

const QString hashKey = QStringLiteral("login/passwordHash");

QByteArray hashWithLimits(const char* text, unsigned long long opslimit, size_t memlimit)
{
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, text, qstrlen(text), opslimit, memlimit) != 0)
        qFatal("crypto_pwhash_str failed");
    return QByteArray(hash);
}

QByteArray hashOf(const char* text)
{
    return hashWithLimits(
        text, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void pointSystemScopeAt(const QString& dir)
{
    // Both formats, so a reader that drifted to IniFormat would not reach the real /etc/xdg.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir);
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, dir);
}

} // namespace

class tst_password : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void shippedDefault_data();
    void shippedDefault();
    void systemSettingOverridesDefault();
    void userScopeIsIgnored();
    void damagedHashIsRefused_data();
    void damagedHashIsRefused();
    void systemFileAsWritten_data();
    void systemFileAsWritten();
    void unreachableSystemFileFailsClosed();
    void writeSystemPasswordRoundTrip();
    void writeSystemPasswordRefuses();

    void commandSetsPassword_data();
    void commandSetsPassword();
    void commandRefusesEmpty_data();
    void commandRefusesEmpty();
    void commandReportsWriteFailure();
    void commandHelp();
#ifdef Q_OS_UNIX
    void commandOnTerminal_data();
    void commandOnTerminal();
    void commandInterruptedOnTerminalRestoresEcho();
#endif

private:
    QString systemDir() const
    {
        return dir->filePath(QStringLiteral("system"));
    }
    QString systemFile() const
    {
        return systemDir() + QStringLiteral("/vilkotti/vilkotti.conf");
    }
    void writeSystemHash(const QByteArray& hash);

    // A copy of vilkotti-passwd whose qt.conf puts its system settings under <dir>/etc.
    QString commandIn(const QString& settingsDir);
    QProcess* newCommand();
    QProcess* startCommand(const QStringList& arguments = {});

    QByteArray vHash; // a valid interactive hash of "v", the base of the damaged ones
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QProcess> process;
};

void tst_password::initTestCase()
{
    QVERIFY(sodium_init() >= 0);
    vHash = hashOf("v");
    QCOMPARE(password::verify(vHash, QStringLiteral("v")), Verdict::Correct);
}

void tst_password::init()
{
    process.reset();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    pointSystemScopeAt(systemDir());
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, dir->filePath(QStringLiteral("user")));
}

void tst_password::writeSystemHash(const QByteArray& hash)
{
    QSettings system(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("vilkotti"),
        QStringLiteral("vilkotti"));
    system.setValue(hashKey, QString::fromLatin1(hash));
    system.sync();
    QCOMPARE(system.status(), QSettings::NoError);
    QVERIFY(QFile::exists(systemFile()));
}

void tst_password::shippedDefault_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Verdict>("verdict");
    QTest::newRow("v") << QStringLiteral("v") << Verdict::Correct;
    QTest::newRow("other case") << QStringLiteral("V") << Verdict::Wrong;
    QTest::newRow("empty") << QString() << Verdict::Wrong;
    QTest::newRow("doubled") << QStringLiteral("vv") << Verdict::Wrong;
    QTest::newRow("leading blank") << QStringLiteral(" v") << Verdict::Wrong;
}

void tst_password::shippedDefault()
{
    QFETCH(QString, typed);
    QFETCH(Verdict, verdict);
    QVERIFY(QFile::exists(QStringLiteral(":/settings/default-password.conf")));
    QVERIFY(!QFile::exists(systemFile()));
    QCOMPARE(password::check(typed), verdict);
}

void tst_password::systemSettingOverridesDefault()
{
    writeSystemHash(hashOf("Kanta-50"));
    QCOMPARE(password::check(QStringLiteral("Kanta-50")), Verdict::Correct);
    QCOMPARE(password::check(QStringLiteral("v")), Verdict::Wrong);
}

void tst_password::userScopeIsIgnored()
{
    const QByteArray mine = hashOf("mine");
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings user(
            format, QSettings::UserScope, QStringLiteral("vilkotti"), QStringLiteral("vilkotti"));
        user.setValue(hashKey, QString::fromLatin1(mine));
        user.sync();
        QCOMPARE(user.status(), QSettings::NoError);
    }
    QCOMPARE(password::check(QStringLiteral("mine")), Verdict::Wrong);
    QCOMPARE(password::check(QStringLiteral("v")), Verdict::Correct);

    writeSystemHash(hashOf("admin"));
    QCOMPARE(password::check(QStringLiteral("mine")), Verdict::Wrong);
    QCOMPARE(password::check(QStringLiteral("admin")), Verdict::Correct);
}

void tst_password::damagedHashIsRefused_data()
{
    // Each is typed against with "v": a checker that verified these anyway would answer Wrong,
    // Correct, or spend minutes and gigabytes, never SettingDamaged.
    QTest::addColumn<QByteArray>("hash");
    const auto replaced = [this](const char* from, const char* to) {
        QByteArray hash = vHash;
        return hash.replace(from, to);
    };
    const qsizetype saltStart = vHash.lastIndexOf('$', vHash.lastIndexOf('$') - 1) + 1;

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbage") << QByteArray("not a password hash");
    QTest::newRow("digest truncated") << vHash.chopped(4);
    QTest::newRow("salt truncated") << QByteArray(vHash).remove(saltStart, 2);
    QTest::newRow("argon2i") << replaced("$argon2id$", "$argon2i$");
    QTest::newRow("argon2i, huge memory")
        << replaced("$argon2id$", "$argon2i$").replace("m=65536", "m=4194304");
    QTest::newRow("huge memory") << replaced("m=65536", "m=4194304");
    QTest::newRow("huge time") << replaced("t=2", "t=4294967295");
    QTest::newRow("a little more time") << replaced("t=2", "t=3");
    QTest::newRow("two lanes") << replaced("p=1", "p=2");
    QTest::newRow("no version") << replaced("$v=19", "");
    QTest::newRow("cheaper than interactive")
        << hashWithLimits("v", crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
    QTest::newRow("NUL, then junk") << vHash + QByteArray("\0junk", 5);
    QTest::newRow("line end") << vHash + '\n';
    QTest::newRow("200 KB") << vHash + QByteArray(200 * 1024, 'A');
}

void tst_password::damagedHashIsRefused()
{
    QFETCH(QByteArray, hash);
    QCOMPARE(password::verify(hash, QStringLiteral("v")), Verdict::SettingDamaged);
}

void tst_password::systemFileAsWritten_data()
{
    // The administrator's file as it may be found on disk.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Verdict>("verdict");
    const QByteArray kanta = hashOf("Kanta");

    QTest::newRow("unquoted, hand-edited") << "[login]\npasswordHash=" + kanta + '\n'
                                           << QStringLiteral("Kanta") << Verdict::Correct;
    QTest::newRow("other settings only, default applies")
        << QByteArray("[other]\nkey=1\n") << QStringLiteral("v") << Verdict::Correct;
    QTest::newRow("empty value") << QByteArray("[login]\npasswordHash=\n") << QStringLiteral("v")
                                 << Verdict::SettingDamaged;
    QTest::newRow("garbage value") << QByteArray("[login]\npasswordHash=\"v\"\n")
                                   << QStringLiteral("v") << Verdict::SettingDamaged;
    QByteArray costly = vHash;
    costly.replace("m=65536", "m=4194304");
    QTest::newRow("too costly") << "[login]\npasswordHash=\"" + costly + "\"\n"
                                << QStringLiteral("v") << Verdict::SettingDamaged;
    QTest::newRow("200 KB") << "[login]\npasswordHash=\"" + vHash + QByteArray(200 * 1024, 'A')
            + "\"\n" << QStringLiteral("v")
                            << Verdict::SettingDamaged;
}

void tst_password::systemFileAsWritten()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, typed);
    QFETCH(Verdict, verdict);
    writeFile(systemFile(), content);
    QCOMPARE(password::check(typed), verdict);
}

void tst_password::unreachableSystemFileFailsClosed()
{
    // A settings file that may exist but cannot be read must not bring the shipped "v" back.
    const QString plainFile = dir->filePath(QStringLiteral("not-a-directory"));
    writeFile(plainFile, "x");
    pointSystemScopeAt(plainFile);
    QCOMPARE(password::check(QStringLiteral("v")), Verdict::SettingDamaged);

#ifdef Q_OS_UNIX
    if (geteuid() == 0)
        QSKIP("root reads files whatever their permissions");
    pointSystemScopeAt(systemDir());
    writeSystemHash(hashOf("Kanta"));
    const QString vilkottiDir = QFileInfo(systemFile()).path();
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    QFile::setPermissions(vilkottiDir, ownerOnly); // no search permission
    const Verdict dirLocked = password::check(QStringLiteral("v"));
    QFile::setPermissions(vilkottiDir, ownerOnly | QFile::ExeOwner);
    QFile::setPermissions(systemFile(), QFile::WriteOwner);
    const Verdict fileLocked = password::check(QStringLiteral("v"));
    QFile::setPermissions(systemFile(), ownerOnly);
    QCOMPARE(dirLocked, Verdict::SettingDamaged);
    QCOMPARE(fileLocked, Verdict::SettingDamaged);
#endif
}

void tst_password::writeSystemPasswordRoundTrip()
{
    const QString first = QStringLiteral("Sälä 1 ÄÖ");
    QString error;
#ifdef Q_OS_UNIX
    // Left by an administrator's strict umask: the sign-in of every user must still read it.
    writeFile(systemFile(), "[other]\nkey=1\n");
    QFile::setPermissions(systemFile(), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(
        QFileInfo(systemFile()).path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const mode_t umaskBefore = umask(077);
    const bool written = password::writeSystemPassword(first, &error);
    umask(umaskBefore);
    QVERIFY2(written, qPrintable(error));
#else
    QVERIFY2(password::writeSystemPassword(first, &error), qPrintable(error));
#endif
    QCOMPARE(password::check(first), Verdict::Correct);
    QCOMPARE(password::check(QStringLiteral("v")), Verdict::Wrong);

    const QByteArray stored = readFile(systemFile());
    QVERIFY(stored.contains("$argon2id$"));
    QVERIFY(!stored.contains(first.toUtf8()));
#ifdef Q_OS_UNIX
    const QFile::Permissions ownerGroupOther(0x7077); // leaves out the ReadUser... bits
    const QFile::Permissions readable
        = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QCOMPARE(QFile::permissions(systemFile()) & ownerGroupOther, readable);
    QCOMPARE(QFile::permissions(QFileInfo(systemFile()).path()) & ownerGroupOther,
        readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
#endif

    QVERIFY2(password::writeSystemPassword(QStringLiteral("second"), &error), qPrintable(error));
    QCOMPARE(password::check(QStringLiteral("second")), Verdict::Correct);
    QCOMPARE(password::check(first), Verdict::Wrong);
}

void tst_password::writeSystemPasswordRefuses()
{
    QString error;
    QVERIFY(!password::writeSystemPassword(QString(), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(systemFile()));
    QCOMPARE(password::check(QStringLiteral("v")), Verdict::Correct);

    const QString plainFile = dir->filePath(QStringLiteral("not-a-directory"));
    writeFile(plainFile, "x");
    pointSystemScopeAt(plainFile);
    error.clear();
    QVERIFY(!password::writeSystemPassword(QStringLiteral("Kanta"), &error));
    QVERIFY2(error.contains(plainFile), qPrintable(error));
    QVERIFY(!error.contains(QStringLiteral("Kanta")));
}

QString tst_password::commandIn(const QString& settingsDir)
{
    const QString binDir = dir->filePath(QStringLiteral("bin"));
    const QString command = binDir + QStringLiteral("/vilkotti-passwd");
    QDir().mkpath(binDir);
    QFile::remove(command);
    if (!QFile::copy(QStringLiteral(VILKOTTI_PASSWD), command))
        qFatal("cannot copy vilkotti-passwd");
    writeFile(
        binDir + QStringLiteral("/qt.conf"), "[Paths]\nSettings=" + settingsDir.toUtf8() + '\n');
    return command;
}

QProcess* tst_password::newCommand()
{
    process = std::make_unique<QProcess>();
    // Qt would take the system scope from XDG_CONFIG_DIRS; the command must not. The decoy also
    // keeps a command that went wrong away from the machine's real settings.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir->filePath(QStringLiteral("decoy")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir->filePath(QStringLiteral("home")));
    process->setProcessEnvironment(env);
    return process.get();
}

QProcess* tst_password::startCommand(const QStringList& arguments)
{
    newCommand()->start(commandIn(systemDir()), arguments);
    if (!process->waitForStarted())
        qFatal("vilkotti-passwd did not start");
    return process.get();
}

void tst_password::commandSetsPassword_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one line") << QByteArray("Kanta 50\n") << QStringLiteral("Kanta 50");
    QTest::newRow("no line end") << QByteArray("Kanta 50") << QStringLiteral("Kanta 50");
    QTest::newRow("CR LF") << QByteArray("Kanta 50\r\n") << QStringLiteral("Kanta 50");
    QTest::newRow("first line only") << QByteArray("first\nsecond\n") << QStringLiteral("first");
    QTest::newRow("UTF-8") << QByteArray("S\xc3\xa4l\xc3\xa4\n") << QStringLiteral("Sälä");
}

void tst_password::commandSetsPassword()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    QProcess* command = startCommand();
    command->write(input);
    command->closeWriteChannel();
    QVERIFY(command->waitForFinished());
    const QByteArray output = command->readAllStandardOutput() + command->readAllStandardError();
    QCOMPARE(command->exitStatus(), QProcess::NormalExit);
    QVERIFY2(command->exitCode() == 0, output.constData());
    QVERIFY(!output.contains(expected.toUtf8()));

    QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("decoy"))));
    QCOMPARE(password::check(expected), Verdict::Correct);
    QCOMPARE(password::check(QStringLiteral("v")), Verdict::Wrong);
}

void tst_password::commandRefusesEmpty_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("no input") << QByteArray();
    QTest::newRow("empty line") << QByteArray("\n");
    QTest::newRow("CR LF only") << QByteArray("\r\n");
}

void tst_password::commandRefusesEmpty()
{
    QFETCH(QByteArray, input);
    QProcess* command = startCommand();
    command->write(input);
    command->closeWriteChannel();
    QVERIFY(command->waitForFinished());
    QCOMPARE(command->exitCode(), 1);
    QVERIFY(command->readAllStandardError().contains("empty"));
    QVERIFY(!QFile::exists(systemFile()));
}

void tst_password::commandReportsWriteFailure()
{
    const QString plainFile = dir->filePath(QStringLiteral("not-a-directory"));
    writeFile(plainFile, "x");
    newCommand()->start(commandIn(plainFile), {});
    process->write("Kanta\n");
    process->closeWriteChannel();
    QVERIFY(process->waitForFinished());
    const QByteArray error = process->readAllStandardError();
    QCOMPARE(process->exitCode(), 2);
    QVERIFY2(
        error.contains("Cannot write") && error.contains(plainFile.toUtf8()), error.constData());
    QVERIFY(!error.contains("Kanta"));
}

void tst_password::commandHelp()
{
    QProcess* command = startCommand({QStringLiteral("--help")});
    QVERIFY(command->waitForFinished());
    QCOMPARE(command->exitCode(), 0);
    const QByteArray help = command->readAllStandardOutput();
    QVERIFY2(help.contains("standard input") && help.contains("vilkotti.conf"), help.constData());
    QVERIFY(!QFile::exists(systemFile()));
}

#ifdef Q_OS_UNIX

namespace {

// A pseudo-terminal to stand in for the administrator's terminal.
struct Terminal
{
    int master = -1;
    int slave = -1;

    Terminal()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    }
    ~Terminal()
    {
        if (slave >= 0)
            close(slave);
        if (master >= 0)
            close(master);
    }
    bool echoIsOn() const
    {
        termios mode {};
        return tcgetattr(slave, &mode) == 0 && (mode.c_lflag & ECHO);
    }
    void type(const QByteArray& text) const
    {
        if (write(master, text.constData(), size_t(text.size())) != text.size())
            qFatal("cannot write to the terminal");
    }
    // Everything the terminal has shown, once `wanted` appears or five seconds pass.
    QByteArray screenUntil(const QByteArray& wanted)
    {
        const QDeadlineTimer deadline(5000);
        while (!shown.contains(wanted) && !deadline.hasExpired())
            readFor(50);
        return shown;
    }
    // Everything the terminal has shown, once it has been quiet for a moment.
    QByteArray screen()
    {
        while (readFor(100)) { }
        return shown;
    }
    bool readFor(int milliseconds)
    {
        pollfd ready {master, POLLIN, 0};
        if (poll(&ready, 1, milliseconds) <= 0)
            return false;
        char buffer[256];
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        shown.append(buffer, got);
        return true;
    }

    QByteArray shown;
};

} // namespace

void tst_password::commandOnTerminal_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second"); // empty: no second prompt is expected
    QTest::addColumn<int>("exitCode");
    QTest::newRow("both match") << QByteArray("Mille 9") << QByteArray("Mille 9") << 0;
    QTest::newRow("mismatch") << QByteArray("Mille 9") << QByteArray("Mille 8") << 1;
    QTest::newRow("empty") << QByteArray() << QByteArray() << 1;
}

void tst_password::commandOnTerminal()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(int, exitCode);
    Terminal terminal;
    QVERIFY(terminal.slave >= 0);
    QVERIFY(terminal.echoIsOn());

    newCommand();
    const int slave = terminal.slave;
    process->setChildProcessModifier([slave] {
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDERR_FILENO);
    });
    process->start(commandIn(systemDir()), {});
    QVERIFY(process->waitForStarted());

    QVERIFY(terminal.screenUntil("New sign-in password: ").contains("New sign-in password: "));
    terminal.type(first + '\n');
    if (!second.isEmpty()) {
        QVERIFY(terminal.screenUntil("Retype").contains("Retype"));
        terminal.type(second + '\n');
    }
    QVERIFY(process->waitForFinished());
    const QByteArray screen = terminal.screen();
    QCOMPARE(process->exitCode(), exitCode);
    QVERIFY(terminal.echoIsOn());
    QVERIFY2(first.isEmpty() || !screen.contains(first), screen.constData());
    QVERIFY2(second.isEmpty() || !screen.contains(second), screen.constData());
    if (second.isEmpty())
        QVERIFY(!screen.contains("Retype"));
    if (exitCode == 0)
        QCOMPARE(password::check(QString::fromUtf8(first)), Verdict::Correct);
    else
        QVERIFY(!QFile::exists(systemFile()));
}

void tst_password::commandInterruptedOnTerminalRestoresEcho()
{
    Terminal terminal;
    QVERIFY(terminal.slave >= 0);
    newCommand();
    const int slave = terminal.slave;
    process->setChildProcessModifier([slave] { dup2(slave, STDIN_FILENO); });
    process->start(commandIn(systemDir()), {});
    QVERIFY(process->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!terminal.echoIsOn(), 5000);

    kill(pid_t(process->processId()), SIGINT);
    QVERIFY(process->waitForFinished());
    QCOMPARE(process->exitStatus(), QProcess::CrashExit);
    QVERIFY(terminal.echoIsOn());
    QVERIFY(!QFile::exists(systemFile()));
}

#endif

QTEST_GUILESS_MAIN(tst_password)
#include "tst_password.moc"
