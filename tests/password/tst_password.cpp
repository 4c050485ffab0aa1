// Tests of the sign-in password setting and of the admin command vilkotti-passwd, with the
// system setting moved into a fresh temporary folder for every test. The cases that need root
// (links followed by root, permissions, full and read-only file systems) are in
// tst_password_root.cpp; the plain C++ side has tst_password_os.cpp.
#include "startup/os/system_setting.h"
#include "startup/password_setting.h"
#include "verdict_printing.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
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
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>
#endif

using password::Verdict;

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

#ifdef Q_OS_UNIX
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

QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

QByteArray settingFile(const QByteArray& hash)
{
    return "[login]\npasswordHash=\"" + hash + "\"\n";
}

// The verdict for `typed`, or nothing when the check has not returned within five seconds: a
// check that hangs is left behind, blocked, and its test fails.
std::optional<Verdict> checkWithin(const QString& typed)
{
    auto promise = std::make_shared<std::promise<Verdict>>();
    std::future<Verdict> future = promise->get_future();
    std::thread([promise, typed] { promise->set_value(password::check(typed)); }).detach();
    if (future.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
        return std::nullopt;
    return future.get();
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
    // The file's own cases. (On Windows the registry's are in tst_password_os; the command
    // would write the machine's own registry there, as qt.conf cannot move it.)
    void systemFileDecidesAlone_data();
    void systemFileDecidesAlone();
    void systemFileThatIsNoFileIsDamaged_data();
    void systemFileThatIsNoFileIsDamaged();
    void unreachableSystemFileFailsClosed();

    void commandSetsPassword_data();
    void commandSetsPassword();
    void commandRefusesInput_data();
    void commandRefusesInput();
    void commandReportsWriteFailure();
    void commandHelp();
    void commandReadsAtMostTheLimit_data();
    void commandReadsAtMostTheLimit();
    void commandStopsReadingAnEndlessPipe();
    void commandNamesTheCause_data();
    void commandNamesTheCause();
    void commandSaysWhenItWaitsForAnotherRun();
    void commandRemovesStaleTemporaryFiles();
    void commandOnTerminal_data();
    void commandOnTerminal();
    void commandInterruptedOnTerminalRestoresEcho();
    void commandKeepsEchoOffAcrossStopAndContinue_data();
    void commandKeepsEchoOffAcrossStopAndContinue();
    void commandReadsNothingWithEchoOn_data();
    void commandReadsNothingWithEchoOn();
#endif

    void cleanup();

private:
    QString systemDir() const
    {
        return dir_->filePath(QStringLiteral("system"));
    }
    QString systemFile() const
    {
        return systemDir() + QStringLiteral("/vilkotti/vilkotti.conf");
    }
    void writeSystemHash(const QByteArray& hash);
    bool systemSettingExists() const;

#ifdef Q_OS_UNIX
    // A copy of vilkotti-passwd whose qt.conf puts its system settings under <dir>/etc.
    QString commandIn(const QString& settingsDir);
    QProcess* newCommand();
    QProcess* startCommand(const QStringList& arguments = {});
#endif

#ifdef Q_OS_WIN
    // A key of the test's own under HKEY_LOCAL_MACHINE, as QSettings names it.
    QString registryKey() const
    {
        return QStringLiteral("HKEY_LOCAL_MACHINE\\") + registryRoot_;
    }
    QString registryRoot_;
#endif
    QByteArray vHash_; // a valid interactive hash of "v", the base of the damaged ones
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> process_;
};

void tst_password::initTestCase()
{
    // Before anything: never the machine's own settings folder, even for a test that forgot.
    static QTemporaryDir decoy;
    password::setSystemSettingRoot(decoy.path());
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
    QFile::setPermissions(systemDir(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther);
#ifdef Q_OS_WIN
    registryRoot_ = QStringLiteral("SOFTWARE\\vilkotti-tests\\tst_password-%1")
                        .arg(QRandomGenerator::global()->generate());
    password::setSystemSettingRoot(registryRoot_);
#else
    password::setSystemSettingRoot(systemDir());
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
    return password_os::readSystemSetting(registryRoot_.toStdString()).state
        != password_os::SettingState::Absent;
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
    QTest::newRow("cheaper than interactive")
        << hashWithLimits("v", crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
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
    const QString first = QStringLiteral("Sälä 1 ÄÖ");
    QString error;
#ifdef Q_OS_UNIX
    // Left by an administrator's strict umask, and damaged: the sign-in of every user must
    // read the new one.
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

void tst_password::writeSystemPasswordRefuses_data()
{
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QString() << QStringLiteral("empty");
    QTest::newRow("tab") << QStringLiteral("a\tb") << QStringLiteral("control character");
    QTest::newRow("NUL") << QString(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"))
                         << QStringLiteral("control character");
    QTest::newRow("escape") << QStringLiteral("a\x1b[2J") << QStringLiteral("control character");
    QTest::newRow("C1 next line") << QString(QChar(0x85)) << QStringLiteral("control character");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QStringLiteral("UTF-8");
    QTest::newRow("1,025 characters") << QString(1025, QLatin1Char('a')) << QStringLiteral("1,024");
    QTest::newRow("40,000 characters")
        << QString(40000, QLatin1Char('a')) << QStringLiteral("1,024");
}

void tst_password::writeSystemPasswordRefuses()
{
    QFETCH(QString, newPassword);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!password::writeSystemPassword(newPassword, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(!systemSettingExists());
    QCOMPARE(password::check(QStringLiteral("v")), Verdict::Correct);

#ifdef Q_OS_UNIX
    // And a setting that cannot be written is named.
    const QString plainFile = dir_->filePath(QStringLiteral("not-a-directory"));
    writeFile(plainFile, "x");
    password::setSystemSettingRoot(plainFile);
    error.clear();
    QVERIFY(!password::writeSystemPassword(QStringLiteral("Kanta"), &error));
    QVERIFY2(error.contains(plainFile), qPrintable(error));
    QVERIFY(!error.contains(QStringLiteral("Kanta")));
    QVERIFY(!error.contains(QStringLiteral("administrator")));
#endif
}

#ifdef Q_OS_UNIX

void tst_password::systemFileDecidesAlone_data()
{
    // The administrator's file as it may be found on disk. Once it exists it alone decides:
    // unless it holds one valid hash under the exact key, the shipped "v" no longer works.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Verdict>("verdict");
    const QByteArray kanta = hashOf("Kanta");
    const QString v = QStringLiteral("v");
    const auto damaged = [&v](const char* label, const QByteArray& content) {
        QTest::newRow(label) << content << v << Verdict::SettingDamaged;
    };

    // The files that brought "v" back.
    damaged("empty file", QByteArray());
    damaged("200 random bytes", randomBytes(200, 1));
    damaged("4 KB of random bytes", randomBytes(4096, 2));
    damaged("three NUL bytes", QByteArray(3, '\0'));
    damaged("blank lines only", "\n\n  \n\n");
    damaged("[login] with no key", "[login]\n");
    damaged("[Login] with PasswordHash=", "[Login]\nPasswordHash=\n");
    damaged("passwordhash= (other letter case)", "[login]\npasswordhash=\"" + kanta + "\"\n");
    damaged("the key outside any section", "passwordHash=\"" + kanta + "\"\n");
    damaged("other settings only", "[other]\nkey=1\n");
    // More of the same kind.
    damaged("empty value", "[login]\npasswordHash=\n");
    damaged("garbage value", "[login]\npasswordHash=\"v\"\n");
    QByteArray costly = vHash_;
    costly.replace("m=65536", "m=4194304");
    damaged("too costly", settingFile(costly));
    damaged("200 KB value", settingFile(vHash_ + QByteArray(200 * 1024, 'A')));
    damaged("two hashes", settingFile(kanta) + "passwordHash=\"" + vHash_ + "\"\n");
    damaged("hash of v in a comment only", "[login]\n; passwordHash=\"" + vHash_ + "\"\n");
    damaged("a valid hash, then a NUL byte", settingFile(kanta) + QByteArray(1, '\0'));
    damaged("a valid hash, then junk", settingFile(kanta) + randomBytes(64, 3));
    damaged("larger than 64 KiB", settingFile(kanta) + ';' + QByteArray(70000, 'x') + '\n');

    QTest::newRow("as written") << settingFile(kanta) << QStringLiteral("Kanta")
                                << Verdict::Correct;
    QTest::newRow("as written, v refused") << settingFile(kanta) << v << Verdict::Wrong;
    QTest::newRow("unquoted, hand-edited") << "[login]\npasswordHash=" + kanta + '\n'
                                           << QStringLiteral("Kanta") << Verdict::Correct;
    QTest::newRow("CR LF lines, comments, other sections")
        << "; set by hand\r\n[other]\r\nkey=1\r\n[login]\r\npasswordHash=\"" + kanta + "\"\r\n"
        << QStringLiteral("Kanta") << Verdict::Correct;
    QTest::newRow("an administrator may choose v") << settingFile(vHash_) << v << Verdict::Correct;
}

void tst_password::systemFileDecidesAlone()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, typed);
    QFETCH(Verdict, verdict);
    writeFile(systemFile(), content);
    const std::optional<Verdict> checked = checkWithin(typed);
    QVERIFY2(checked, "the sign-in check hung");
    QCOMPARE(*checked, verdict);
}

void tst_password::systemFileThatIsNoFileIsDamaged_data()
{
    // What the place of the file may hold instead, made by a shell command in the test's
    // folder ($D: the vilkotti folder, $T: the test's folder). Each is damage, and none blocks:
    // a FIFO froze the sign-in after OK.
    QTest::addColumn<QString>("make");
    QTest::newRow("a folder") << QStringLiteral("mkdir -p \"$D/vilkotti.conf\"");
    QTest::newRow("a FIFO") << QStringLiteral("mkfifo \"$D/vilkotti.conf\"");
    QTest::newRow("a link to a device") << QStringLiteral("ln -s /dev/zero \"$D/vilkotti.conf\"");
    QTest::newRow("a link to a terminal") << QStringLiteral("ln -s /dev/tty \"$D/vilkotti.conf\"");
    QTest::newRow("a symlink loop") << QStringLiteral("ln -s vilkotti.conf \"$D/vilkotti.conf\"");
    QTest::newRow("a link to nowhere") << QStringLiteral("ln -s \"$T/none\" \"$D/vilkotti.conf\"");
    QTest::newRow("a link to a valid file")
        << QStringLiteral("printf '[login]\\npasswordHash=%s\\n' \"$H\" > \"$T/real.conf\"; "
                          "ln -s \"$T/real.conf\" \"$D/vilkotti.conf\"");
    QTest::newRow("the folder a link to a folder with a file") << QStringLiteral(
        "rmdir \"$D\"; mkdir \"$T/real\"; "
        "printf '[login]\\npasswordHash=%s\\n' \"$H\" > \"$T/real/vilkotti.conf\"; "
        "ln -s \"$T/real\" \"$D\"");
    QTest::newRow("the folder a link to nowhere")
        << QStringLiteral("rmdir \"$D\"; ln -s \"$T/none\" \"$D\"");
    QTest::newRow("the folder a file") << QStringLiteral("rmdir \"$D\"; echo x > \"$D\"");
}

void tst_password::systemFileThatIsNoFileIsDamaged()
{
    QFETCH(QString, make);
    const QString folder = QFileInfo(systemFile()).path();
    QVERIFY(QDir().mkpath(folder));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("D"), folder);
    env.insert(QStringLiteral("T"), dir_->path());
    env.insert(QStringLiteral("H"), QString::fromLatin1(hashOf("v")));
    QProcess shell;
    shell.setProcessEnvironment(env);
    shell.start(QStringLiteral("sh"), {QStringLiteral("-ec"), make});
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitCode(), 0);

    const std::optional<Verdict> checked = checkWithin(QStringLiteral("v"));
    QVERIFY2(checked, "the sign-in check hung");
    QCOMPARE(*checked, Verdict::SettingDamaged);
}

void tst_password::unreachableSystemFileFailsClosed()
{
    // A settings folder that is a file: the setting may be there but cannot be read, and must not
    // bring the shipped "v" back. (Folders and files without permission: tst_password_root.)
    const QString plainFile = dir_->filePath(QStringLiteral("not-a-directory"));
    writeFile(plainFile, "x");
    password::setSystemSettingRoot(plainFile);
    QCOMPARE(password::check(QStringLiteral("v")), Verdict::SettingDamaged);
}

QString tst_password::commandIn(const QString& settingsDir)
{
    const QString binDir = dir_->filePath(QStringLiteral("bin"));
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
    process_ = std::make_unique<QProcess>();
    // Qt would take the system scope from XDG_CONFIG_DIRS; the command must not. The decoy also
    // keeps a command that went wrong away from the machine's real settings.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir_->filePath(QStringLiteral("decoy")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_->filePath(QStringLiteral("home")));
    process_->setProcessEnvironment(env);
    return process_.get();
}

QProcess* tst_password::startCommand(const QStringList& arguments)
{
    newCommand()->start(commandIn(systemDir()), arguments);
    if (!process_->waitForStarted())
        qFatal("vilkotti-passwd did not start");
    return process_.get();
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
    QTest::newRow("1,024 characters") << QByteArray(1024, 'k') + "\r\n"
                                      << QString(1024, QLatin1Char('k'));
    QString emoji;
    for (int i = 0; i < 1024; ++i)
        emoji += QString::fromUtf8("\xf0\x9f\x8d\x87");
    QTest::newRow("1,024 four-byte characters") << emoji.toUtf8() + '\n' << emoji;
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

    QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("decoy"))));
    QCOMPARE(password::check(expected), Verdict::Correct);
    QCOMPARE(password::check(QStringLiteral("v")), Verdict::Wrong);
}

void tst_password::commandRefusesInput_data()
{
    // Nothing is stored, and the message says why.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("no input") << QByteArray() << QByteArray("empty");
    QTest::newRow("empty line") << QByteArray("\n") << QByteArray("empty");
    QTest::newRow("CR LF only") << QByteArray("\r\n") << QByteArray("empty");
    // Stored with U+FFFD they hashed the same.
    QTest::newRow("Latin-1") << QByteArray("S\xe4l\xe4\n") << QByteArray("not valid UTF-8");
    QTest::newRow("other Latin-1") << QByteArray("S\xe5l\xe5\n") << QByteArray("not valid UTF-8");
    QTest::newRow("overlong") << QByteArray("a\xc0\xaf"
                                            "b\n")
                              << QByteArray("not valid UTF-8");
    QTest::newRow("NUL byte") << QByteArray("ab\0cd\n", 6) << QByteArray("control character");
    QTest::newRow("tab") << QByteArray("a\tb\n") << QByteArray("control character");
    QTest::newRow("escape sequence")
        << QByteArray("a\x1b[31mb\n") << QByteArray("control character");
    QTest::newRow("CR inside") << QByteArray("a\rb\n") << QByteArray("control character");
    QTest::newRow("1,025 characters") << QByteArray(1025, 'k') + '\n' << QByteArray("1,024");
    QTest::newRow("40,000 characters") << QByteArray(40000, 'k') + '\n' << QByteArray("1,024");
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

void tst_password::commandReportsWriteFailure()
{
    const QString plainFile = dir_->filePath(QStringLiteral("not-a-directory"));
    writeFile(plainFile, "x");
    newCommand()->start(commandIn(plainFile), {});
    process_->write("Kanta\n");
    process_->closeWriteChannel();
    QVERIFY(process_->waitForFinished());
    const QByteArray error = process_->readAllStandardError();
    QCOMPARE(process_->exitCode(), 2);
    QVERIFY2(error.contains("Cannot write") && error.contains(plainFile.toUtf8())
            && error.contains("Nothing was changed."),
        error.constData());
    QVERIFY(!error.contains("Kanta"));
}

void tst_password::commandHelp()
{
    QProcess* command = startCommand({QStringLiteral("--help")});
    QVERIFY(command->waitForFinished());
    QCOMPARE(command->exitCode(), 0);
    const QByteArray help = command->readAllStandardOutput();
    QVERIFY2(help.contains("standard input") && help.contains("vilkotti.conf")
            && help.contains("1,024 characters"),
        help.constData());
    QVERIFY(!QFile::exists(systemFile()));
}

void tst_password::commandReadsAtMostTheLimit_data()
{
    // Standard input is a file whose offset the test shares: it shows how much was read.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<qint64>("consumed");
    QTest::newRow("a line, then more") << QByteArray("first\nsecond\n") << 0 << qint64(6);
    QTest::newRow("1,024 characters and CR LF")
        << QByteArray(1024, 'k') + "\r\nrest" << 0 << qint64(1026);
    QTest::newRow("a million characters") << QByteArray(1000 * 1000, 'k') << 1 << qint64(1025);
    QTest::newRow("a million continuation bytes")
        << QByteArray(1000 * 1000, '\x80') << 1 << qint64(4097);
}

void tst_password::commandReadsAtMostTheLimit()
{
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(qint64, consumed);
    const QString inputFile = dir_->filePath(QStringLiteral("input"));
    writeFile(inputFile, input);
    const int fd = ::open(QFile::encodeName(inputFile).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    newCommand()->setChildProcessModifier([fd] { dup2(fd, STDIN_FILENO); });
    process_->start(commandIn(systemDir()), {});
    QVERIFY(process_->waitForFinished());
    const qint64 offset = ::lseek(fd, 0, SEEK_CUR);
    ::close(fd);
    QCOMPARE(process_->exitCode(), exitCode);
    QCOMPARE(offset, consumed);
}

void tst_password::commandStopsReadingAnEndlessPipe()
{
    // 1 GiB of one letter took 288 s and 5 GB of memory: now the command stops at the limit,
    // and the pipe's writer ends with it.
    newCommand()->start(QStringLiteral("sh"),
        {QStringLiteral("-c"),
            QStringLiteral("head -c 1073741824 /dev/zero | tr '\\000' k | \"$0\""),
            commandIn(systemDir())});
    QElapsedTimer timer;
    timer.start();
    const bool finished = process_->waitForFinished(30000);
    if (!finished)
        process_->kill();
    QVERIFY2(finished, "the command kept reading");
    QCOMPARE(process_->exitCode(), 1);
    QVERIFY(process_->readAllStandardError().contains("1,024"));
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!QFile::exists(systemFile()));
}

void tst_password::commandNamesTheCause_data()
{
    // What is at the setting's place, made by a shell command ($D: the vilkotti folder, $T:
    // the test's folder), and what the message must say. Every one leaves the files as they
    // were, and none mentions administrator rights, as permission was never the cause.
    QTest::addColumn<QString>("make");
    QTest::addColumn<QByteArray>("cause");
    QTest::newRow("a folder at the path")
        << QStringLiteral("mkdir -p \"$D/vilkotti.conf\"") << QByteArray("Is a directory");
    QTest::newRow("a FIFO at the path")
        << QStringLiteral("mkfifo \"$D/vilkotti.conf\"") << QByteArray("a FIFO");
    QTest::newRow("a link at the file")
        << QStringLiteral("echo secret > \"$T/target\"; chmod 600 \"$T/target\"; "
                          "ln -s \"$T/target\" \"$D/vilkotti.conf\"")
        << QByteArray("symbolic link");
    QTest::newRow("a dangling link at the file")
        << QStringLiteral("ln -s \"$T/created\" \"$D/vilkotti.conf\"")
        << QByteArray("symbolic link");
    QTest::newRow("a link at the folder")
        << QStringLiteral("rmdir \"$D\"; mkdir -m 700 \"$T/private\"; ln -s \"$T/private\" \"$D\"")
        << QByteArray("symbolic link");
}

void tst_password::commandNamesTheCause()
{
    QFETCH(QString, make);
    QFETCH(QByteArray, cause);
    const QString folder = QFileInfo(systemFile()).path();
    QVERIFY(QDir().mkpath(folder));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("D"), folder);
    env.insert(QStringLiteral("T"), dir_->path());
    QProcess shell;
    shell.setProcessEnvironment(env);
    shell.start(QStringLiteral("sh"), {QStringLiteral("-ec"), make});
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitCode(), 0);
    // Every entry with its type, mode, size, time and link target, but the command's own copy.
    const QString commandPath = commandIn(systemDir());
    const auto listing = [&] {
        QProcess find;
        find.start(QStringLiteral("find"),
            {dir_->path(), QStringLiteral("-path"), dir_->filePath(QStringLiteral("bin")),
                QStringLiteral("-prune"), QStringLiteral("-o"), QStringLiteral("-printf"),
                QStringLiteral("%p %y %m %s %T@ %l\\n")});
        find.waitForFinished();
        return find.readAllStandardOutput();
    };
    const QByteArray before = listing();

    newCommand()->start(commandPath, {});
    process_->write("Kanta\n");
    process_->closeWriteChannel();
    const bool finished = process_->waitForFinished(10000);
    if (!finished)
        process_->kill();
    QVERIFY2(finished, "the command hung");
    const QByteArray error = process_->readAllStandardError();
    QCOMPARE(process_->exitCode(), 2);
    QVERIFY2(error.contains(cause) && error.contains("Nothing was changed."), error.constData());
    QVERIFY2(!error.contains("administrator"), error.constData());
    QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("created"))));
    QCOMPARE(listing(), before); // nothing was written or created anywhere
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
        (error += command->readAllStandardError()).contains("Waiting for another run"), 10000);
    QVERIFY(command->state() == QProcess::Running);
    ::flock(lock, LOCK_UN);
    ::close(lock);
    QVERIFY(command->waitForFinished());
    error += command->readAllStandardError();
    QVERIFY2(command->exitCode() == 0, error.constData());
    QVERIFY2(error.contains("vilkotti.conf.lock"), error.constData());
    QCOMPARE(password::check(QStringLiteral("Kanta")), Verdict::Correct);
}

void tst_password::commandRemovesStaleTemporaryFiles()
{
    // Left by runs killed at the rename, each holding a hash.
    const QString folder = QFileInfo(systemFile()).path();
    for (const char* name : {"vilkotti.conf.Ab3xYz", "vilkotti.conf.new-Q1w2E3"})
        writeFile(folder + QLatin1Char('/') + QLatin1String(name), settingFile(vHash_));
    QProcess* command = startCommand();
    command->write("Kanta\n");
    command->closeWriteChannel();
    QVERIFY(command->waitForFinished());
    QCOMPARE(command->exitCode(), 0);
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left,
        (QStringList {QStringLiteral("vilkotti.conf"), QStringLiteral("vilkotti.conf.lock")}));
}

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
    // Everything the terminal has shown, once `wanted` appears (after `from`) or five seconds
    // pass.
    QByteArray screenUntil(const QByteArray& wanted, qsizetype from = 0)
    {
        const QDeadlineTimer deadline(5000);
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
    // Longer than the terminal's own line limit (4,095) too, which cut such lines silently.
    QTest::newRow("5,000 characters, refused at once")
        << QByteArray(5000, 'k') << QByteArray() << 1 << QByteArray("1,024");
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
    process_->start(commandIn(systemDir()), {});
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
    QVERIFY2(first.isEmpty() || !screen.contains(first.left(5)), screen.constData());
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
    process_->setChildProcessModifier([slave] { dup2(slave, STDIN_FILENO); });
    process_->start(commandIn(systemDir()), {});
    QVERIFY(process_->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!terminal.echoIsOn(), 5000);

    kill(pid_t(process_->processId()), SIGINT);
    QVERIFY(process_->waitForFinished());
    QCOMPARE(process_->exitStatus(), QProcess::CrashExit);
    QVERIFY(terminal.echoIsOn());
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
        terminal.type("'" + commandIn(systemDir()).toUtf8() + "' &\n");
        QVERIFY(terminal.shows("shell$ ", terminal.shown.indexOf("&") + 1));
        // It stops as soon as it touches the terminal, before it prompts.
        QTest::qWait(300);
        QVERIFY(terminal.echoIsOn());
    } else {
        terminal.type("'" + commandIn(systemDir()).toUtf8() + "'\n");
        QVERIFY(terminal.shows("New sign-in password: "));
        QTRY_VERIFY_WITH_TIMEOUT(!terminal.echoIsOn(), 5000);
        terminal.type("\x1a"); // Ctrl+Z
        QVERIFY(terminal.shows("Stopped"));
        QTRY_VERIFY_WITH_TIMEOUT(terminal.echoIsOn(), 5000);
    }

    const qsizetype resumed = terminal.shown.size();
    terminal.type("fg\n");
    QTRY_VERIFY_WITH_TIMEOUT(!terminal.echoIsOn(), 5000);
    QVERIFY(terminal.shows("New sign-in password: ", resumed)); // asked (again)
    terminal.type("Mille Z9\n");
    QVERIFY(terminal.shows("Retype", resumed));
    terminal.type("Mille Z9\n");
    QVERIFY(terminal.shows("has been changed", resumed));
    QTRY_VERIFY_WITH_TIMEOUT(terminal.echoIsOn(), 5000);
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
    process_->start(commandIn(systemDir()), {});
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
