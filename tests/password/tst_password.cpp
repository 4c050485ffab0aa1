// Tests of the sign-in password setting and of the admin command vilkotti-passwd, with the
// system setting moved into a fresh temporary folder for every test. The plain C++ side owns
// the case tables of the setting's text and place, the refusals, the input limits and the
// lock (tst_password_os.cpp); here one row each proves the wiring. The cases that need root
// (links followed by root, owners, full and read-only file systems) are in
// tst_password_root.cpp.
#include "password_test_support.h"
#include "platform_test_support.h"
#include "startup/os/system_setting.h"
#include "startup/password_setting.h"
#include "verdict_printing.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <cstddef>
#include <dirent.h>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

using password::Verdict;

namespace {

const QString hashKey = QStringLiteral("login/passwordHash");

QByteArray hashOf(const char* text)
{
    return QByteArray::fromStdString(password_test::hashOf(text));
}

#ifdef Q_OS_UNIX
QByteArray settingFile(const QByteArray& hash)
{
    return QByteArray::fromStdString(password_test::settingFile(hash.toStdString()));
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

// The verdict for `typed`, or nothing when the check has not returned within five seconds.
std::optional<Verdict> checkWithin(const QString& typed)
{
    return platform_test::runWithin(
        std::chrono::seconds(5), [typed] { return password::check(typed); });
}

// The verdict of `call` made in a child process whose address space has only `headroom` bytes
// beyond what it uses already: too little for Argon2id's 64 MiB work area. Nothing when the
// child did not answer.
std::optional<Verdict> verdictWithLittleMemory(const std::function<Verdict()>& call)
{
    constexpr rlim_t headroom = 24 * 1024 * 1024;
    int answer[2];
    if (pipe(answer) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(answer[0]);
        rlim_t used = 0;
        if (FILE* status = std::fopen("/proc/self/statm", "r")) {
            unsigned long pages = 0;
            if (std::fscanf(status, "%lu", &pages) == 1)
                used = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
            std::fclose(status);
        }
        const rlimit limit {used + headroom, used + headroom};
        if (used == 0 || setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(90);
        const char verdict = char(call());
        _exit(write(answer[1], &verdict, 1) == 1 ? 0 : 91);
    }
    close(answer[1]);
    char verdict = -1;
    const bool answered = read(answer[0], &verdict, 1) == 1;
    close(answer[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!answered || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return Verdict(verdict);
}
#endif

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
    void writeSystemPasswordRoundTrip();
    void writeSystemPasswordRefuses_data();
    void writeSystemPasswordRefuses();
#ifdef Q_OS_UNIX
    // The file's cases, one of each kind (the tables are tst_password_os's). On Windows the
    // registry's are in tst_password_os, and the command is not run: it would write the
    // machine's own registry.
    void systemFileDecidesAlone_data();
    void systemFileDecidesAlone();
    void outOfMemoryIsNoWrongPassword();

    void commandSetsPassword_data();
    void commandSetsPassword();
    void commandRefusesInput_data();
    void commandRefusesInput();
    void commandReportsWriteFailure_data();
    void commandReportsWriteFailure();
    void commandHelp();
    void copyWithQtConfKeepsTheSystemSetting();
    void commandReadsAtMostTheLimit();
    void commandStopsReadingAnEndlessPipe();
    void commandSaysWhenItWaitsForAnotherRun();
    void commandOnTerminal_data();
    void commandOnTerminal();
    void commandInterruptedOnTerminalRestoresEcho();
    void commandDumpsNoCoreWhileItHoldsAPassword();
    void commandSucceedsWithNobodyReadingItsOutput();
    void commandSaysStandardInputIsClosed();
    void commandKeepsEchoOffAcrossStopAndContinue_data();
    void commandKeepsEchoOffAcrossStopAndContinue();
    void commandReadsNothingWithEchoOn_data();
    void commandReadsNothingWithEchoOn();
#endif

    void cleanup();

private:
    QString systemDir() const;
    QString systemFile() const;
    void writeSystemHash(const QByteArray& hash);
    bool systemSettingExists() const;

#ifdef Q_OS_UNIX
    // The tests' build of vilkotti-passwd, its setting under `settingsDir`.
    QProcess* newCommand(const QString& settingsDir);
    QProcess* newCommand();
    QProcess* startCommand(const QStringList& arguments = {});
    QString command() const;
#endif

#ifdef Q_OS_WIN
    // A key of the test's own under HKEY_LOCAL_MACHINE, as QSettings names it.
    QString registryKey() const;
    QString registryRoot_;
#endif
    QByteArray vHash_; // a valid interactive hash of "v", the base of the damaged ones
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> process_;
};

QString tst_password::systemDir() const
{
    return dir_->filePath(QStringLiteral("system"));
}

QString tst_password::systemFile() const
{
    return systemDir() + QStringLiteral("/vilkotti/vilkotti.conf");
}

#ifdef Q_OS_UNIX
QProcess* tst_password::newCommand()
{
    return newCommand(systemDir());
}

QString tst_password::command() const
{
    return QStringLiteral(VILKOTTI_PASSWD_FOR_TESTS);
}
#endif

#ifdef Q_OS_WIN
QString tst_password::registryKey() const
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\") + registryRoot_;
}
#endif

void tst_password::initTestCase()
{
    // Before anything: never the machine's own settings folder, even for a test that forgot.
    static QTemporaryDir decoy;
    password::setSystemSettingPlace(
        password_os::testPlace(decoy.path().toStdString(), decoy.path().toStdString()));
    QVERIFY(sodium_init() >= 0);
    vHash_ = hashOf("v");
    QCOMPARE(password::verify(vHash_, QStringLiteral("v")), Verdict::Correct);
}

void tst_password::init()
{
    process_.reset();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir().mkpath(systemDir()));
    // The scratch folder stands for / and /etc, which every user may search.
    const auto everyoneSearches = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
        | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(dir_->path(), everyoneSearches);
    QFile::setPermissions(systemDir(), everyoneSearches);
#ifdef Q_OS_WIN
    registryRoot_ = QStringLiteral("SOFTWARE\\vilkotti-tests\\tst_password-%1")
                        .arg(QRandomGenerator::global()->generate());
    const std::string root = registryRoot_.toStdString();
    password::setSystemSettingPlace(password_os::testPlace(root, root));
#else
    password::setSystemSettingPlace(
        password_os::testPlace(systemDir().toStdString(), dir_->path().toStdString()));
#endif
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, dir_->filePath(QStringLiteral("user")));
        QSettings::setPath(format, QSettings::SystemScope, dir_->filePath(QStringLiteral("qt")));
    }
}

void tst_password::cleanup()
{
#ifdef Q_OS_WIN
    QSettings(
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\vilkotti-tests"), QSettings::NativeFormat)
        .remove(registryRoot_.section(QLatin1Char('\\'), -1));
#endif
}

void tst_password::writeSystemHash(const QByteArray& hash)
{
#ifdef Q_OS_WIN
    // As QSettings writes it (NativeFormat): the program's reader must take that.
    QSettings system(registryKey(), QSettings::NativeFormat);
    system.setValue(hashKey, QString::fromLatin1(hash));
    system.sync();
    QCOMPARE(system.status(), QSettings::NoError);
#else
    writeFile(systemFile(), settingFile(hash));
#endif
    QVERIFY(systemSettingExists());
}

bool tst_password::systemSettingExists() const
{
#ifdef Q_OS_WIN
    // Read-only: a QSettings on the key would create it, and an empty key is a damaged setting.
    const std::string root = registryRoot_.toStdString();
    const password_os::StoredSetting stored
        = password_os::readSystemSetting(password_os::testPlace(root, root));
    return !stored || stored->has_value();
#else
    return QFile::exists(systemFile());
#endif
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
    QVERIFY(!systemSettingExists());
    QCOMPARE(password::check(typed), verdict);
#ifdef Q_OS_UNIX
    // The settings folder exists, the vilkotti folder need not: both are "no file at all".
    QVERIFY(QDir().mkpath(QFileInfo(systemFile()).path()));
    QCOMPARE(password::check(typed), verdict);
#endif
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
        for (const auto scope : {QSettings::UserScope, QSettings::SystemScope}) {
            QSettings other(format, scope, QStringLiteral("vilkotti"), QStringLiteral("vilkotti"));
            other.setValue(hashKey, QString::fromLatin1(mine));
            other.sync();
            QCOMPARE(other.status(), QSettings::NoError);
        }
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
        QByteArray hash = vHash_;
        return hash.replace(from, to);
    };
    const qsizetype saltStart = vHash_.lastIndexOf('$', vHash_.lastIndexOf('$') - 1) + 1;

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbage") << QByteArray("not a password hash");
    QTest::newRow("digest truncated") << vHash_.chopped(4);
    QTest::newRow("salt truncated") << QByteArray(vHash_).remove(saltStart, 2);
    QTest::newRow("argon2i") << replaced("$argon2id$", "$argon2i$");
    QTest::newRow("argon2i, huge memory")
        << replaced("$argon2id$", "$argon2i$").replace("m=65536", "m=4194304");
    QTest::newRow("huge memory") << replaced("m=65536", "m=4194304");
    QTest::newRow("huge time") << replaced("t=2", "t=4294967295");
    QTest::newRow("a little more time") << replaced("t=2", "t=3");
    QTest::newRow("two lanes") << replaced("p=1", "p=2");
    QTest::newRow("no version") << replaced("$v=19", "");
    QTest::newRow("cheaper than interactive") << QByteArray::fromStdString(
        password_test::hashWithLimits("v", crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN));
    QTest::newRow("NUL, then junk") << vHash_ + QByteArray("\0junk", 5);
    QTest::newRow("line end") << vHash_ + '\n';
    QTest::newRow("200 KB") << vHash_ + QByteArray(200 * 1024, 'A');
}

void tst_password::damagedHashIsRefused()
{
    QFETCH(QByteArray, hash);
    QCOMPARE(password::verify(hash, QStringLiteral("v")), Verdict::SettingDamaged);
}

void tst_password::writeSystemPasswordRoundTrip()
{
    // The modes written under a strict umask are tst_password_os's; here a password beyond
    // ASCII goes in as a QString, over a damaged setting, and the sign-in takes it.
    const QString first = QStringLiteral("Sälä 1 ÄÖ");
#ifdef Q_OS_UNIX
    writeFile(systemFile(), "[other]\nkey=1\n");
#endif
    const auto written = password::writeSystemPassword(first);
    QVERIFY2(written, qPrintable(written ? QString() : written.error()));
#ifndef Q_OS_UNIX
    // Where QSettings (NativeFormat) keeps it, as a string.
    const QVariant stored = QSettings(registryKey(), QSettings::NativeFormat).value(hashKey);
    QVERIFY(stored.toString().startsWith(QStringLiteral("$argon2id$")));
#endif
    QCOMPARE(password::check(first), Verdict::Correct);
    QCOMPARE(password::check(QStringLiteral("v")), Verdict::Wrong);

#ifdef Q_OS_UNIX
    const QByteArray stored = readFile(systemFile());
    QVERIFY(stored.contains("$argon2id$"));
    QVERIFY(!stored.contains(first.toUtf8()));
#endif

    QVERIFY(password::writeSystemPassword(QStringLiteral("second")));
    QCOMPARE(password::check(QStringLiteral("second")), Verdict::Correct);
    QCOMPARE(password::check(first), Verdict::Wrong);
}

void tst_password::writeSystemPasswordRefuses_data()
{
    // The rules' own table is tst_password_os's; here the QString side: a lone surrogate, which
    // no UTF-8 holds, and one rule through the wiring.
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("reason");
    QTest::newRow("tab") << QStringLiteral("a\tb") << QStringLiteral("control character");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QStringLiteral("UTF-8");
    QTest::newRow("1,025 characters") << QString(1025, QLatin1Char('a')) << QStringLiteral("1,024");
}

void tst_password::writeSystemPasswordRefuses()
{
    QFETCH(QString, newPassword);
    QFETCH(QString, reason);
    const auto written = password::writeSystemPassword(newPassword);
    QVERIFY(!written);
    QVERIFY2(written.error().contains(reason), qPrintable(written.error()));
    QVERIFY(!systemSettingExists());
    QCOMPARE(password::check(QStringLiteral("v")), Verdict::Correct);
}

#ifdef Q_OS_UNIX

void tst_password::systemFileDecidesAlone_data()
{
    // The administrator's file as the sign-in meets it, one row of each kind (the cases of the
    // text, the place and the modes are tst_password_os's). Once something is there it alone
    // decides: unless it holds one valid hash that only root could have written, the shipped
    // "v" no longer works.
    QTest::addColumn<QString>("make"); // a shell command; $D the vilkotti folder, $T the test's
    QTest::addColumn<QByteArray>("content"); // then written to the file, unless empty
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Verdict>("verdict");
    const QByteArray kanta = settingFile(hashOf("Kanta"));
    const QString v = QStringLiteral("v");
    const QString k = QStringLiteral("Kanta");
    QTest::newRow("as written") << QString() << kanta << k << Verdict::Correct;
    QTest::newRow("as written, v refused") << QString() << kanta << v << Verdict::Wrong;
    QTest::newRow("other settings only")
        << QString() << QByteArray("[other]\nkey=1\n") << v << Verdict::SettingDamaged;
    // A FIFO froze the sign-in after OK.
    QTest::newRow("a FIFO") << QStringLiteral("mkfifo \"$D/vilkotti.conf\"") << QByteArray() << v
                            << Verdict::SettingDamaged;
    QTest::newRow("a file every user may write")
        << QStringLiteral("printf '[login]\\npasswordHash=%s\\n' \"$H\" > \"$D/vilkotti.conf\"; "
                          "chmod 666 \"$D/vilkotti.conf\"")
        << QByteArray() << v << Verdict::SettingDamaged;
    QTest::newRow("an empty folder every user may write")
        << QStringLiteral("chmod 777 \"$D\"") << QByteArray() << v << Verdict::SettingDamaged;
    QTest::newRow("a settings folder that is a file")
        << QStringLiteral("rm -r \"$S\"; echo x > \"$S\"") << QByteArray() << v
        << Verdict::SettingDamaged;
}

void tst_password::systemFileDecidesAlone()
{
    QFETCH(QString, make);
    QFETCH(QByteArray, content);
    QFETCH(QString, typed);
    QFETCH(Verdict, verdict);
    const QString folder = QFileInfo(systemFile()).path();
    QVERIFY(QDir().mkpath(folder));
    QFile::setPermissions(folder,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther);
    if (!content.isEmpty())
        writeFile(systemFile(), content);
    if (!make.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("D"), folder);
        env.insert(QStringLiteral("S"), systemDir());
        env.insert(QStringLiteral("H"), QString::fromLatin1(vHash_));
        QProcess shell;
        shell.setProcessEnvironment(env);
        shell.start(QStringLiteral("sh"), {QStringLiteral("-ec"), make});
        QVERIFY(shell.waitForFinished());
        QCOMPARE(shell.exitCode(), 0);
    }
    const std::optional<Verdict> checked = checkWithin(typed);
    QVERIFY2(checked, "the sign-in check hung");
    QCOMPARE(*checked, verdict);
}

void tst_password::outOfMemoryIsNoWrongPassword()
{
    // With too little memory for Argon2id's work area the password cannot be checked, which
    // must not read as a wrong (or right) one; nor may the command store anything.
    writeSystemHash(hashOf("Kanta"));
    for (const char* typed : {"Kanta", "v"}) {
        const std::optional<Verdict> verdict = verdictWithLittleMemory(
            [typed] { return password::check(QString::fromLatin1(typed)); });
        QVERIFY2(verdict, "the check under a memory limit did not answer");
        QCOMPARE(*verdict, Verdict::NotEnoughMemory);
    }
    const std::optional<Verdict> written = verdictWithLittleMemory([] {
        const auto result = password::writeSystemPassword(QStringLiteral("Mille"));
        return !result && result.error().contains(QStringLiteral("not enough memory"))
            ? Verdict::NotEnoughMemory
            : Verdict::Correct;
    });
    QVERIFY2(written, "the write under a memory limit did not answer");
    QCOMPARE(*written, Verdict::NotEnoughMemory);
    QCOMPARE(QString::fromLatin1(password::kNotCheckedText),
        QStringLiteral("The password could not be checked: not enough memory"));
    // With the memory back, the setting is as it was.
    QCOMPARE(password::check(QStringLiteral("Kanta")), Verdict::Correct);
}

QProcess* tst_password::newCommand(const QString& settingsDir)
{
    process_ = std::make_unique<QProcess>();
    // Qt would take the system scope from XDG_CONFIG_DIRS; the command must not. The decoy also
    // keeps a command that went wrong away from the machine's real settings.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir_->filePath(QStringLiteral("decoy")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_->filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("VILKOTTI_TEST_SETTING_ROOT"), settingsDir);
    env.insert(QStringLiteral("VILKOTTI_TEST_CHECKED_FROM"), dir_->path());
    process_->setProcessEnvironment(env);
    return process_.get();
}

QProcess* tst_password::startCommand(const QStringList& arguments)
{
    newCommand()->start(command(), arguments);
    if (!process_->waitForStarted())
        qFatal("vilkotti-passwd did not start");
    return process_.get();
}

void tst_password::commandSetsPassword_data()
{
    // The line rules are tst_password_os's; here what reaches the setting, and what is said.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("warned"); // of a blank at the end
    QTest::newRow("one line") << QByteArray("Kanta 50\n") << QStringLiteral("Kanta 50") << false;
    QTest::newRow("UTF-8") << QByteArray("S\xc3\xa4l\xc3\xa4\r\n") << QStringLiteral("Sälä")
                           << false;
    QString emoji;
    for (int i = 0; i < 1024; ++i)
        emoji += QString::fromUtf8("\xf0\x9f\x8d\x87");
    QTest::newRow("1,024 four-byte characters") << emoji.toUtf8() + '\n' << emoji << false;
    // As cmd.exe's echo spaced | vilkotti-passwd gives it.
    QTest::newRow("a blank at the end")
        << QByteArray("spaced \r\n") << QStringLiteral("spaced ") << true;
}

void tst_password::commandSetsPassword()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    QFETCH(bool, warned);
    QProcess* command = startCommand();
    command->write(input);
    command->closeWriteChannel();
    QVERIFY(command->waitForFinished());
    const QByteArray output = command->readAllStandardOutput() + command->readAllStandardError();
    QCOMPARE(command->exitStatus(), QProcess::NormalExit);
    QVERIFY2(command->exitCode() == 0, output.constData());
    QVERIFY(!output.contains(expected.trimmed().toUtf8()));
    QVERIFY2(output.contains("ends in a blank") == warned, output.constData());

    QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("decoy"))));
    QCOMPARE(password::check(expected), Verdict::Correct);
    QCOMPARE(password::check(QStringLiteral("v")), Verdict::Wrong);
}

void tst_password::commandRefusesInput_data()
{
    // Nothing is stored, and the message says why: one row for each reason.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("no input") << QByteArray() << QByteArray("empty");
    QTest::newRow("CR LF only") << QByteArray("\r\n") << QByteArray("empty");
    // Stored with U+FFFD they hashed the same.
    QTest::newRow("Latin-1") << QByteArray("S\xe4l\xe4\n") << QByteArray("not valid UTF-8");
    QTest::newRow("tab") << QByteArray("a\tb\n")
                         << QByteArray("control character (U+0009 at character 2");
    // Accepted, the visible text typed at the sign-in would be refused.
    QTest::newRow("zero-width space") << QByteArray("Kan\xe2\x80\x8bta\n")
                                      << QByteArray("invisible character (U+200B at character 4");
    QTest::newRow("soft hyphen") << QByteArray("Kan\xc2\xadta\n")
                                 << QByteArray("invisible character (U+00AD at character 4");
    QTest::newRow("1,025 characters") << QByteArray(1025, 'k') + '\n' << QByteArray("1,024");
}

void tst_password::commandRefusesInput()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, reason);
    QProcess* command = startCommand();
    command->write(input);
    command->closeWriteChannel();
    QVERIFY(command->waitForFinished());
    const QByteArray error = command->readAllStandardError();
    QCOMPARE(command->exitCode(), 1);
    QVERIFY2(error.contains(reason) && error.contains("Nothing was changed."), error.constData());
    QVERIFY(!QFile::exists(systemFile()));
}

void tst_password::commandReportsWriteFailure_data()
{
    // One of the refusals tst_password_os names the causes of, and the new one: a folder that
    // others could write, which the sign-in would not trust. Neither is a lack of permission.
    QTest::addColumn<QString>("make"); // a shell command; $D the vilkotti folder, $S its parent
    QTest::addColumn<QByteArray>("cause");
    QTest::newRow("the settings folder a file")
        << QStringLiteral("rm -r \"$S\"; echo x > \"$S\"") << QByteArray("not a folder");
    QTest::newRow("a folder every user may write")
        << QStringLiteral("chmod 777 \"$D\"")
        << QByteArray("can be written by every user (mode 0777), so others could replace the "
                      "setting; let only root write it (chmod go-w");
}

void tst_password::commandReportsWriteFailure()
{
    QFETCH(QString, make);
    QFETCH(QByteArray, cause);
    const QString folder = QFileInfo(systemFile()).path();
    QVERIFY(QDir().mkpath(folder));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("D"), folder);
    env.insert(QStringLiteral("S"), systemDir());
    QProcess shell;
    shell.setProcessEnvironment(env);
    shell.start(QStringLiteral("sh"), {QStringLiteral("-ec"), make});
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitCode(), 0);

    QProcess* command = startCommand();
    command->write("Kanta\n");
    command->closeWriteChannel();
    const bool finished = command->waitForFinished(10000);
    if (!finished)
        command->kill();
    QVERIFY2(finished, "the command hung");
    const QByteArray error = command->readAllStandardError();
    QCOMPARE(command->exitCode(), 2);
    QVERIFY2(error.contains("Cannot write") && error.contains(cause)
            && error.contains("Nothing was changed."),
        error.constData());
    QVERIFY(!error.contains("Kanta"));
    QVERIFY2(!error.contains("administrator"), error.constData());
    QVERIFY(!QFile::exists(systemFile()));
}

void tst_password::commandHelp()
{
    QProcess* command = startCommand({QStringLiteral("--help")});
    QVERIFY(command->waitForFinished());
    QCOMPARE(command->exitCode(), 0);
    const QByteArray help = command->readAllStandardOutput();
    QVERIFY2(help.contains("standard input") && help.contains(systemFile().toUtf8())
            && help.contains("1,024 characters"),
        help.constData());
    QVERIFY(!QFile::exists(systemFile()));
}

void tst_password::copyWithQtConfKeepsTheSystemSetting()
{
    // A copy of the shipped command in a folder of one's own, with a qt.conf that names other
    // settings, as any user can make: the setting it names is still the built-in one. (That the
    // copy also writes there, and the sign-in reads there, tst_password_root shows as root.)
    const QString bin = dir_->filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    const QString copy = bin + QStringLiteral("/vilkotti-passwd");
    QVERIFY(QFile::copy(QStringLiteral(VILKOTTI_PASSWD), copy));
    writeFile(bin + QStringLiteral("/qt.conf"),
        "[Paths]\nPrefix=/usr\nSettings=" + systemDir().toUtf8() + '\n');
    QProcess run;
    run.start(copy, {QStringLiteral("--help")});
    QVERIFY(run.waitForFinished());
    QCOMPARE(run.exitCode(), 0);
    const QByteArray help = run.readAllStandardOutput();
    const QByteArray builtIn
        = QByteArray::fromStdString(password_os::describeSetting(password_os::builtInPlace()));
    QVERIFY2(help.contains(builtIn) && !help.contains(systemDir().toUtf8()), help.constData());
}

void tst_password::commandReadsAtMostTheLimit()
{
    // Standard input is a file whose offset the test shares: it shows how much was read (the
    // limits' table is tst_password_os's).
    const QString inputFile = dir_->filePath(QStringLiteral("input"));
    writeFile(inputFile, QByteArray(1000 * 1000, 'k'));
    const int fd = ::open(QFile::encodeName(inputFile).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    newCommand()->setChildProcessModifier([fd] { dup2(fd, STDIN_FILENO); });
    process_->start(command(), {});
    QVERIFY(process_->waitForFinished());
    const qint64 offset = ::lseek(fd, 0, SEEK_CUR);
    ::close(fd);
    QCOMPARE(process_->exitCode(), 1);
    QCOMPARE(offset, qint64(1025));
}

void tst_password::commandStopsReadingAnEndlessPipe()
{
    // 1 GiB of one letter took 288 s and 5 GB of memory. From an endless pipe the command
    // stops at the limit, and the pipe's writer ends with it: otherwise this never finishes.
    newCommand()->start(QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("tr '\\000' k < /dev/zero | \"$0\""), command()});
    const bool finished = process_->waitForFinished(60000);
    if (!finished)
        process_->kill();
    QVERIFY2(finished, "the command kept reading");
    QCOMPARE(process_->exitCode(), 1);
    QVERIFY(process_->readAllStandardError().contains("1,024"));
    QVERIFY(!QFile::exists(systemFile()));
}

void tst_password::commandSaysWhenItWaitsForAnotherRun()
{
    const QString folder = QFileInfo(systemFile()).path();
    QVERIFY(QDir().mkpath(folder));
    const int lock = ::open(QFile::encodeName(folder + QStringLiteral("/vilkotti.conf.lock")),
        O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(lock >= 0);
    QCOMPARE(::flock(lock, LOCK_EX), 0);

    QProcess* command = startCommand();
    command->write("Kanta\n");
    command->closeWriteChannel();
    QByteArray error;
    QTRY_VERIFY_WITH_TIMEOUT(
        (error += command->readAllStandardError()).contains("Waiting for another run"), 20000);
    QVERIFY(command->state() == QProcess::Running);
    ::flock(lock, LOCK_UN);
    ::close(lock);
    QVERIFY(command->waitForFinished());
    error += command->readAllStandardError();
    QVERIFY2(command->exitCode() == 0, error.constData());
    QVERIFY2(error.contains("vilkotti.conf.lock"), error.constData());
    QCOMPARE(password::check(QStringLiteral("Kanta")), Verdict::Correct);
}

namespace {

// The state letter (R, S, T for stopped, ...) of the child of `parent` whose name begins as
// `name` does (the kernel keeps 15 characters of it); 0 while there is none.
char stateOfChild(qint64 parent, const QByteArray& name)
{
    DIR* processes = opendir("/proc");
    if (!processes)
        return 0;
    char state = 0;
    while (const dirent* entry = readdir(processes)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(QLatin1String(entry->d_name)));
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9' || !stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state parent ...
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parent
            && name.startsWith(line.mid(open + 1, close - open - 1)) && !fields[0].isEmpty()) {
            state = fields[0].at(0);
            break;
        }
    }
    closedir(processes);
    return state;
}

// A pseudo-terminal to stand in for the administrator's terminal.
// How long a step of the command on its terminal (a prompt, the echo turned off or back on) may
// take: the waits end as soon as it happens, and a loaded machine under AddressSanitizer takes
// seconds.
constexpr int kPromptWaitMs = 30000;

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
    // Everything the terminal has shown, once `wanted` appears (after `from`) or kPromptWaitMs
    // pass.
    QByteArray screenUntil(const QByteArray& wanted, qsizetype from = 0)
    {
        const QDeadlineTimer deadline(kPromptWaitMs);
        while (shown.indexOf(wanted, from) < 0 && !deadline.hasExpired())
            readFor(50);
        return shown;
    }
    bool shows(const QByteArray& wanted, qsizetype from = 0)
    {
        return screenUntil(wanted, from).indexOf(wanted, from) >= 0;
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
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("both match") << QByteArray("Mille 9") << QByteArray("Mille 9") << 0
                                << QByteArray("has been changed");
    QTest::newRow("mismatch") << QByteArray("Mille 9") << QByteArray("Mille 8") << 1
                              << QByteArray("do not match");
    QTest::newRow("empty") << QByteArray() << QByteArray() << 1 << QByteArray("empty");
    QTest::newRow("tab, refused at once")
        << QByteArray("Mille\t9") << QByteArray() << 1 << QByteArray("control character");
    QTest::newRow("5,000 characters, refused at once")
        << QByteArray(5000, 'k') << QByteArray() << 1 << QByteArray("1,024");
    // Past the terminal's own line limit (4,095 bytes), which cut the last character.
    const QByteArray emoji = QByteArray("\xf0\x9f\x98\x80").repeated(1024);
    QTest::newRow("1,024 four-byte characters")
        << emoji << emoji << 0 << QByteArray("has been changed");
    // The terminal's erase (DEL, a whole character) and kill (Ctrl+U) keys still work.
    QTest::newRow("erase and kill")
        << QByteArray("typo\x15Mille S\xc3\xa4\x7f"
                      "a")
        << QByteArray("Mille Sa") << 0 << QByteArray("has been changed");
}

void tst_password::commandOnTerminal()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    Terminal terminal;
    QVERIFY(terminal.slave >= 0);
    QVERIFY(terminal.echoIsOn());

    newCommand();
    const int slave = terminal.slave;
    process_->setChildProcessModifier([slave] {
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDERR_FILENO);
    });
    process_->start(command(), {});
    QVERIFY(process_->waitForStarted());

    QVERIFY(terminal.shows("New sign-in password: "));
    terminal.type(first + '\n');
    if (!second.isEmpty()) {
        QVERIFY(terminal.shows("Retype"));
        terminal.type(second + '\n');
    }
    QVERIFY(process_->waitForFinished());
    const QByteArray screen = terminal.screen() + process_->readAllStandardOutput();
    QCOMPARE(process_->exitCode(), exitCode);
    QVERIFY(terminal.echoIsOn());
    QVERIFY2(screen.contains(message), screen.constData());
    QVERIFY2(first.isEmpty() || !screen.contains(first.left(4)), screen.constData());
    QVERIFY2(second.isEmpty() || !screen.contains(second.left(4)), screen.constData());
    if (second.isEmpty())
        QVERIFY(!screen.contains("Retype"));
    if (exitCode == 0) {
        // What was typed, as edited: the second answer is the password itself.
        QCOMPARE(password::check(QString::fromUtf8(second)), Verdict::Correct);
    } else {
        QVERIFY(!QFile::exists(systemFile()));
    }
}

void tst_password::commandInterruptedOnTerminalRestoresEcho()
{
    Terminal terminal;
    QVERIFY(terminal.slave >= 0);
    newCommand();
    const int slave = terminal.slave;
    process_->setChildProcessModifier([slave] { dup2(slave, STDIN_FILENO); });
    process_->start(command(), {});
    QVERIFY(process_->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!terminal.echoIsOn(), kPromptWaitMs);

    kill(pid_t(process_->processId()), SIGINT);
    QVERIFY(process_->waitForFinished());
    QCOMPARE(process_->exitStatus(), QProcess::CrashExit);
    QVERIFY(terminal.echoIsOn());
    QVERIFY(!QFile::exists(systemFile()));
}

void tst_password::commandDumpsNoCoreWhileItHoldsAPassword()
{
    // Ctrl+\ at the prompt, with core dumps on and the password half typed: a core file would
    // hold it. The wait status says whether the kernel wrote one.
    Terminal terminal;
    QVERIFY(terminal.slave >= 0);
    QTemporaryDir cores;
    QVERIFY(cores.isValid());
    newCommand();
    const QByteArray program = QFile::encodeName(command());
    const QByteArray where = QFile::encodeName(cores.path());
    QList<QByteArray> environment;
    for (const QString& entry : process_->processEnvironment().toStringList())
        environment.append(entry.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const int slave = terminal.slave;
    const pid_t child = fork();
    if (child == 0) {
        const rlimit unlimited {RLIM_INFINITY, RLIM_INFINITY};
        if (setrlimit(RLIMIT_CORE, &unlimited) != 0 || chdir(where.constData()) != 0)
            _exit(90);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDERR_FILENO);
        char* argv[] = {const_cast<char*>(program.constData()), nullptr};
        execve(program.constData(), argv, envp.data());
        _exit(91);
    }
    // A check that fails before the child is reaped must not leave it running: it holds the
    // test's output open, and CTest would wait for it until its time limit.
    bool reaped = false;
    const auto reapChild = qScopeGuard([&] {
        if (!reaped) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    });
    QVERIFY(terminal.shows("New sign-in password: "));
    terminal.type("Mille 5");
    QTRY_VERIFY_WITH_TIMEOUT(
        stateOfChild(QCoreApplication::applicationPid(), "vilkotti-passwd") == 'S', kPromptWaitMs);
    kill(child, SIGQUIT);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    reaped = true;
    QVERIFY2(
        WIFSIGNALED(status) && WTERMSIG(status) == SIGQUIT, qPrintable(QString::number(status)));
    QVERIFY2(!WCOREDUMP(status), "a core was dumped");
    QCOMPARE(QDir(cores.path()).entryList(QDir::Files), QStringList());
    QVERIFY(terminal.echoIsOn());
}

void tst_password::commandSucceedsWithNobodyReadingItsOutput()
{
    // vilkotti-passwd | true: the new password is in place, and the status must say so, not
    // death by SIGPIPE (which a shell leaves at its default).
    newCommand();
    process_->setChildProcessModifier([] {
        int ends[2];
        if (pipe(ends) != 0)
            _exit(90);
        close(ends[0]);
        dup2(ends[1], STDOUT_FILENO);
        signal(SIGPIPE, SIG_DFL);
    });
    process_->start(command(), {});
    QVERIFY(process_->waitForStarted());
    process_->write("Kanta 50\n");
    process_->closeWriteChannel();
    QVERIFY(process_->waitForFinished());
    const QByteArray error = process_->readAllStandardError();
    QCOMPARE(process_->exitStatus(), QProcess::NormalExit);
    QVERIFY2(process_->exitCode() == 0, error.constData());
    QVERIFY2(
        error.contains("has been changed, but standard output could not be written: Broken pipe"),
        error.constData());
    QCOMPARE(password::check(QStringLiteral("Kanta 50")), Verdict::Correct);
}

void tst_password::commandSaysStandardInputIsClosed()
{
    // vilkotti-passwd <&-: nothing to read, said in those words (not the "Invalid argument" of
    // whatever took its number).
    newCommand();
    process_->setChildProcessModifier([] { close(STDIN_FILENO); });
    process_->start(command(), {});
    QVERIFY(process_->waitForStarted());
    QVERIFY(process_->waitForFinished());
    const QByteArray error = process_->readAllStandardError();
    QVERIFY2(process_->exitCode() == 1, error.constData());
    QVERIFY2(error.contains("standard input is closed") && error.contains("Nothing was changed."),
        error.constData());
    QVERIFY(!QFile::exists(systemFile()));
}

void tst_password::commandKeepsEchoOffAcrossStopAndContinue_data()
{
    QTest::addColumn<bool>("background");
    QTest::newRow("Ctrl+Z at the prompt, then fg") << false;
    QTest::newRow("started in the background, then fg") << true;
}

void tst_password::commandKeepsEchoOffAcrossStopAndContinue()
{
    // As an administrator would: in an interactive shell with job control, the command is
    // stopped with Ctrl+Z at its prompt (or started with &) and brought back with fg. The shell
    // turns the echo on for itself meanwhile; the secret typed after fg must still not show.
    QFETCH(bool, background);
    Terminal terminal;
    QVERIFY(terminal.slave >= 0);
    newCommand();
    QProcessEnvironment env = process_->processEnvironment();
    env.insert(QStringLiteral("PS1"), QStringLiteral("shell$ "));
    env.insert(QStringLiteral("HOME"), dir_->path());
    process_->setProcessEnvironment(env);
    const int slave = terminal.slave;
    process_->setChildProcessModifier([slave] {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            dup2(slave, fd);
    });
    process_->start(QStringLiteral("bash"),
        {QStringLiteral("--norc"), QStringLiteral("--noprofile"), QStringLiteral("--noediting"),
            QStringLiteral("-i")});
    QVERIFY(process_->waitForStarted());
    QVERIFY(terminal.shows("shell$ "));

    if (background) {
        terminal.type("'" + command().toUtf8() + "' &\n");
        QVERIFY(terminal.shows("shell$ ", terminal.shown.indexOf("&") + 1));
        // It stops as soon as it touches the terminal, before it prompts.
        QTRY_COMPARE_WITH_TIMEOUT(
            stateOfChild(process_->processId(), "vilkotti-passwd"), 'T', 20000);
        QVERIFY(terminal.echoIsOn());
        QVERIFY(!terminal.screen().contains("New sign-in password"));
    } else {
        terminal.type("'" + command().toUtf8() + "'\n");
        QVERIFY(terminal.shows("New sign-in password: "));
        QTRY_VERIFY_WITH_TIMEOUT(!terminal.echoIsOn(), kPromptWaitMs);
        terminal.type("\x1a"); // Ctrl+Z
        QVERIFY(terminal.shows("Stopped"));
        QTRY_VERIFY_WITH_TIMEOUT(terminal.echoIsOn(), kPromptWaitMs);
    }

    const qsizetype resumed = terminal.shown.size();
    terminal.type("fg\n");
    QTRY_VERIFY_WITH_TIMEOUT(!terminal.echoIsOn(), kPromptWaitMs);
    QVERIFY(terminal.shows("New sign-in password: ", resumed)); // asked (again)
    terminal.type("Mille Z9\n");
    QVERIFY(terminal.shows("Retype", resumed));
    terminal.type("Mille Z9\n");
    QVERIFY(terminal.shows("has been changed", resumed));
    QTRY_VERIFY_WITH_TIMEOUT(terminal.echoIsOn(), kPromptWaitMs);
    terminal.type("exit\n");
    QVERIFY(process_->waitForFinished());
    const QByteArray screen = terminal.screen();
    QVERIFY2(!screen.contains("Mille Z9"), screen.constData());
    QCOMPARE(screen.mid(resumed).count("New sign-in password: "), 1);
    QCOMPARE(password::check(QStringLiteral("Mille Z9")), Verdict::Correct);
}

namespace {

// A seccomp filter that makes the terminal calls which set modes fail, or claim success and
// do nothing, for the program that is started next.
void interceptTerminalSettings(bool claimSuccess)
{
#if defined(__x86_64__)
    constexpr unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned arch = AUDIT_ARCH_AARCH64;
#else
#error "no seccomp architecture for this machine"
#endif
    const unsigned answer = SECCOMP_RET_ERRNO | (claimSuccess ? 0u : unsigned(EPERM));
    // The termios2 calls newer C libraries use; struct termios2 takes 44 bytes.
    constexpr unsigned setTermios2 = _IOW('T', 0x2B, char[44]);
    constexpr unsigned setTermios2Wait = _IOW('T', 0x2C, char[44]);
    constexpr unsigned setTermios2Flush = _IOW('T', 0x2D, char[44]);
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_ioctl, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, TCSETS, 6, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, TCSETSW, 5, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, TCSETSF, 4, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, setTermios2, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, setTermios2Wait, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, setTermios2Flush, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, answer),
    };
    sock_fprog program {static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0
        || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        _exit(99);
}

} // namespace

void tst_password::commandReadsNothingWithEchoOn_data()
{
    QTest::addColumn<bool>("claimSuccess");
    QTest::newRow("the terminal refuses") << false;
    QTest::newRow("the terminal claims success but keeps its echo") << true;
}

void tst_password::commandReadsNothingWithEchoOn()
{
    QFETCH(bool, claimSuccess);
    Terminal terminal;
    QVERIFY(terminal.slave >= 0);
    newCommand();
    const int slave = terminal.slave;
    process_->setChildProcessModifier([slave, claimSuccess] {
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDERR_FILENO);
        interceptTerminalSettings(claimSuccess);
    });
    process_->start(command(), {});
    QVERIFY(process_->waitForFinished());
    QCOMPARE(process_->exitCode(), 1);
    const QByteArray screen = terminal.screen();
    QVERIFY2(screen.contains("Cannot turn off the terminal's echo")
            && screen.contains("no password was read"),
        screen.constData());
    QVERIFY2(!screen.contains("New sign-in password"), screen.constData());
    QVERIFY(terminal.echoIsOn());
    QVERIFY(!QFile::exists(systemFile()));
}

#endif

QTEST_GUILESS_MAIN(tst_password)
#include "tst_password.moc"
