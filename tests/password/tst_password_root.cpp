// vilkotti-passwd and the sign-in as root, against links, owners, permissions, a full and a
// read-only file system, and a copy of the command with a qt.conf of its own. The program puts
// itself into a private mount namespace (unshare -m) and runs each case on a tmpfs of its own,
// the settings folder among it, with an empty tmpfs over the built-in settings folder
// besides: no case can touch the real /etc. Without root, or when the namespace cannot be
// made, every test fails; none is skipped.
#include "password_test_support.h"
#include "startup/os/system_setting.h"
#include "startup/password_setting.h"
#include "verdict_printing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using password::Verdict;

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// Why the test cannot run, or "" once it runs as root in a mount namespace of its own.
std::string namespaceProblem;

std::string mountNamespace()
{
    char link[256] = {};
    const ssize_t length = readlink("/proc/self/ns/mnt", link, sizeof link - 1);
    return length > 0 ? std::string(link, std::size_t(length)) : std::string();
}

// Runs this program again under `unshare --mount` the first time; checks the namespace the
// second time. Returns only when it cannot go on, with the reason.
void enterPrivateMountNamespace(char** argv)
{
    if (geteuid() != 0) {
        namespaceProblem = "these tests need root, for a private mount namespace and tmpfs mounts "
                           "(run them as root, as CI does)";
        return;
    }
    const char* outer = std::getenv("VILKOTTI_OUTER_MOUNT_NAMESPACE");
    if (!outer) {
        const std::string here = mountNamespace();
        if (here.empty() || setenv("VILKOTTI_OUTER_MOUNT_NAMESPACE", here.c_str(), 1) != 0) {
            namespaceProblem = "cannot read this process's mount namespace";
            return;
        }
        std::vector<char*> arguments {const_cast<char*>("unshare"), const_cast<char*>("--mount"),
            const_cast<char*>("--propagation"), const_cast<char*>("private"),
            const_cast<char*>("--")};
        static char self[4096] = {};
        if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
            namespaceProblem = "cannot find this program's file";
            return;
        }
        arguments.push_back(self);
        for (char** argument = argv + 1; *argument; ++argument)
            arguments.push_back(*argument);
        arguments.push_back(nullptr);
        execvp("unshare", arguments.data());
        namespaceProblem = std::string("cannot run unshare --mount: ") + std::strerror(errno);
        return;
    }
    if (mountNamespace() == outer) {
        namespaceProblem = "unshare ran, but this is not a mount namespace of its own";
        return;
    }
    // Whatever unshare did: no mount made here reaches the machine.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        namespaceProblem = std::string("cannot make the mounts private: ") + std::strerror(errno);
}

QByteArray hashOf(const char* text)
{
    return QByteArray::fromStdString(password_test::hashOf(text));
}

QByteArray settingFile(const QByteArray& hash)
{
    return QByteArray::fromStdString(password_test::settingFile(hash.toStdString()));
}

bool mountTmpfs(const QString& where, const char* options, unsigned long flags = 0)
{
    if (!QDir().mkpath(where))
        return false;
    return mount("tmpfs", QFile::encodeName(where).constData(), "tmpfs", flags | MS_NOSUID, options)
        == 0;
}

// One case's file system: the settings folder that qt.conf names and a folder for link
// targets, on a tmpfs of its own.
struct Place
{
    QString top; // the tmpfs
    QString root() const { return top + QStringLiteral("/settings"); }
    QString folder() const { return root() + QStringLiteral("/vilkotti"); }
    QString file() const { return folder() + QStringLiteral("/vilkotti.conf"); }
    QString elsewhere() const { return top + QStringLiteral("/elsewhere"); }
};

bool writeBytes(const QString& path, const QByteArray& content, mode_t mode)
{
    const int fd = ::open(
        QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, mode);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    return ::fchmod(fd, mode) == 0 && ::close(fd) == 0 && written;
}

// A character device at `path`: /dev/zero bound onto an empty file, since the root of a user
// namespace may not make device nodes.
bool makeDevice(const QString& path)
{
    const QByteArray where = QFile::encodeName(path);
    const int fd = ::open(where.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
    return fd >= 0 && ::close(fd) == 0
        && mount("/dev/zero", where.constData(), nullptr, MS_BIND, nullptr) == 0;
}

bool makeFolder(const QString& path, mode_t mode)
{
    return ::mkdir(QFile::encodeName(path).constData(), mode) == 0
        && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

bool makeLink(const QString& target, const QString& link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData())
        == 0;
}

mode_t modeOf(const QString& path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Every entry under a folder with its type, mode, owner, size, contents and link target; the
// lock file a run may leave is left out (it is checked on its own).
QStringList snapshot(const QString& top)
{
    QStringList entries;
    const std::function<void(const QString&)> walk = [&](const QString& path) {
        struct stat info = {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return;
        if (path.endsWith(QStringLiteral("/vilkotti.conf.lock")))
            return;
        // (A folder's size on tmpfs counts its entries, the lock among them.)
        QString entry = path.mid(top.size())
            + QStringLiteral(" %1 %2:%3").arg(info.st_mode, 0, 8).arg(info.st_uid).arg(info.st_gid);
        if (!S_ISDIR(info.st_mode))
            entry += QStringLiteral(" %1").arg(qlonglong(info.st_size));
        if (S_ISLNK(info.st_mode))
            entry += QStringLiteral(" -> ") + QFile::symLinkTarget(path);
        if (S_ISREG(info.st_mode)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                entry += QLatin1Char(' ') + QString::fromLatin1(file.readAll().toHex());
        }
        entries.append(entry);
        if (S_ISDIR(info.st_mode)) {
            for (const QString& name : QDir(path).entryList(
                     QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                walk(path + QLatin1Char('/') + name);
        }
    };
    walk(top);
    return entries;
}

// The sign-in's verdict for `typed` as the user nobody, in a child process, trusting root
// alone from `top` down; nothing when it has not answered within ten seconds (it is then
// killed).
std::optional<Verdict> checkAsNobody(const QString& root, const QString& top, const QString& typed)
{
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setresgid(kNogroup, kNogroup, kNogroup) != 0
            || setresuid(kNobody, kNobody, kNobody) != 0)
            _exit(90);
        password::setSystemSettingPlace({root.toStdString(), 0, top.toStdString()});
        _exit(int(password::check(typed)));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) > int(Verdict::NotEnoughMemory))
        return std::nullopt;
    return Verdict(WEXITSTATUS(status));
}

// What `call` gives in a child process whose root folder is `top`, as the user nobody when
// `asNobody`: a number and a text; nothing when it failed or hung (it is then killed).
std::optional<std::pair<int, QByteArray>> inChangedRoot(
    const QString& top, bool asNobody, const std::function<std::pair<int, QByteArray>()>& call)
{
    int out[2];
    if (pipe(out) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        ::close(out[0]);
        if (chroot(QFile::encodeName(top).constData()) != 0 || chdir("/") != 0)
            _exit(90);
        if (asNobody
            && (setgroups(0, nullptr) != 0 || setresgid(kNogroup, kNogroup, kNogroup) != 0
                || setresuid(kNobody, kNobody, kNobody) != 0))
            _exit(91);
        const auto [number, text] = call();
        (void)!::write(out[1], text.constData(), size_t(text.size()));
        _exit(number);
    }
    ::close(out[1]);
    QByteArray text;
    char buffer[4096];
    ssize_t got = 0;
    // Read as it comes, so that a long text cannot block the child; a hang is cut off.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    int status = 0;
    while (true) {
        while ((got = ::read(out[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, got);
        if (waitpid(child, &status, WNOHANG) == child)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ::close(out[0]);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    while ((got = ::read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, got);
    ::close(out[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) >= 90)
        return std::nullopt;
    return std::pair {WEXITSTATUS(status), text};
}

} // namespace

class tst_password_root : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void commandAsRoot_data();
    void commandAsRoot();
    void signInAsAnotherUser_data();
    void signInAsAnotherUser();
    void copyWithQtConfUsesTheBuiltInPlace();
    void strictModesFromTheTop_data();
    void strictModesFromTheTop();

private:
    QString base_; // a tmpfs for the programs' copies and the cases' mounts
    QString builtIn_; // the built-in settings folder, an empty tmpfs here
    Place place_;
    int cases_ = 0;
    QByteArray kantaHash_;
};

// How a case is made, run and judged.
struct Setup
{
    std::function<bool(const Place&)> make; // the fixture; false when it could not be made
    enum Mount { Roomy, Full, ReadOnly } mount = Roomy;
    bool asNobody = false;
};
Q_DECLARE_METATYPE(Setup)

void tst_password_root::initTestCase()
{
    QVERIFY2(namespaceProblem.empty(), namespaceProblem.c_str());
    QVERIFY(sodium_init() >= 0);
    kantaHash_ = hashOf("Kanta");

    // An empty tmpfs over the built-in settings folder (only the copy with a qt.conf writes
    // there), and a decoy for the sign-in checks of this process.
    builtIn_ = QString::fromStdString(password_os::builtInPlace().root);
    QVERIFY2(QFileInfo(builtIn_).isDir(), qPrintable(builtIn_));
    QVERIFY2(mountTmpfs(builtIn_, "mode=0755,size=1m", MS_NODEV),
        qPrintable(builtIn_ + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno))));
    password::setSystemSettingPlace({builtIn_.toStdString() + "/never-read", 0, {}});

    char pattern[] = "/tmp/vilkotti-root-XXXXXX";
    QVERIFY(mkdtemp(pattern));
    base_ = QString::fromLocal8Bit(pattern);
    QVERIFY(mountTmpfs(base_, "mode=0755,size=512m"));
}

void tst_password_root::init()
{
    place_.top = base_ + QStringLiteral("/case%1").arg(++cases_);
}

void tst_password_root::cleanup()
{
    umount2(QFile::encodeName(place_.top).constData(), MNT_DETACH);
}

void tst_password_root::cleanupTestCase()
{
    if (base_.isEmpty())
        return;
    const QByteArray path = QFile::encodeName(base_);
    umount2(path.constData(), MNT_DETACH);
    ::rmdir(path.constData());
}

void tst_password_root::commandAsRoot_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("said"); // what the output must hold
    const QByteArray kanta = settingFile(kantaHash_);
    const QByteArray damaged = "[other]\nkey=1\n";
    const auto withFolder = [](std::function<bool(const Place&)> more) {
        return [more](const Place& at) {
            return makeFolder(at.root(), 0755) && makeFolder(at.elsewhere(), 0755)
                && makeFolder(at.folder(), 0755) && more(at);
        };
    };

    // Links: refused, and neither the link nor what it points at changes.
    QTest::newRow("a link to a 0600 file") << Setup {withFolder([](const Place& at) {
        return writeBytes(at.elsewhere() + QStringLiteral("/private"), "mine\n", 0600)
            && makeLink(at.elsewhere() + QStringLiteral("/private"), at.file());
    })} << 2 << QByteArray("is a symbolic link");
    QTest::newRow("a folder link to a 0700 folder") << Setup {[](const Place& at) {
        return makeFolder(at.root(), 0755) && makeFolder(at.elsewhere(), 0755)
            && makeFolder(at.elsewhere() + QStringLiteral("/private"), 0700)
            && makeLink(at.elsewhere() + QStringLiteral("/private"), at.folder());
    }} << 2 << QByteArray("is a symbolic link");
    QTest::newRow("a dangling link") << Setup {withFolder([](const Place& at) {
        return makeLink(at.elsewhere() + QStringLiteral("/created.conf"), at.file());
    })} << 2 << QByteArray("is a symbolic link");
    QTest::newRow("a link to a copy of a shadow file") << Setup {withFolder([](const Place& at) {
        const QString copy = at.elsewhere() + QStringLiteral("/shadow");
        const group* shadow = getgrnam("shadow");
        return writeBytes(copy, "root:*:19000:0:99999:7:::\ndaemon:*:19000:0:99999:7:::\n", 0640)
            && ::chown(QFile::encodeName(copy).constData(), 0, shadow ? shadow->gr_gid : 0) == 0
            && makeLink(copy, at.file());
    })} << 2 << QByteArray("is a symbolic link");
    QTest::newRow("the settings folder a link") << Setup {[](const Place& at) {
        return makeFolder(at.elsewhere(), 0755) && makeLink(at.elsewhere(), at.root());
    }} << 2 << QByteArray("is a symbolic link");
    QTest::newRow("a link at the lock") << Setup {withFolder([](const Place& at) {
        return writeBytes(at.elsewhere() + QStringLiteral("/private"), "mine\n", 0600)
            && makeLink(at.elsewhere() + QStringLiteral("/private"),
                at.folder() + QStringLiteral("/vilkotti.conf.lock"));
    })} << 2 << QByteArray("is a symbolic link");

    // Success only when the new setting is in place and readable by every user (the runs
    // have umask 077).
    QTest::newRow("a damaged 0600 file") << Setup {withFolder([damaged](const Place& at) {
        return writeBytes(at.file(), damaged, 0600);
    })} << 0 << QByteArray("has been changed");
    QTest::newRow("a 0700 folder") << Setup {withFolder([kanta](const Place& at) {
        return writeBytes(at.file(), kanta, 0644)
            && ::chmod(QFile::encodeName(at.folder()).constData(), 0700) == 0;
    })} << 0 << QByteArray("has been changed");
    QTest::newRow("no folder yet")
        << Setup {[](const Place& at) { return makeFolder(at.root(), 0755); }} << 0
        << QByteArray("has been changed");
    QTest::newRow("no settings folder yet")
        << Setup {[](const Place&) { return true; }} << 0 << QByteArray("has been changed");

    // Failures that name their cause, administrator rights only for a lack of permission.
    QTest::newRow("disk full") << Setup {
        withFolder([damaged](const Place& at) { return writeBytes(at.file(), damaged, 0644); }),
        Setup::Full} << 2 << QByteArray("No space left on device. Nothing was changed.");
    QTest::newRow("read-only folder") << Setup {
        withFolder([damaged](const Place& at) { return writeBytes(at.file(), damaged, 0644); }),
        Setup::ReadOnly} << 2 << QByteArray("Read-only file system. Nothing was changed.");
    QTest::newRow("a folder at the path")
        << Setup {withFolder([](const Place& at) { return makeFolder(at.file(), 0755); })} << 2
        << QByteArray("Is a directory. Nothing was changed.");
    QTest::newRow("a device at the path")
        << Setup {withFolder([](const Place& at) { return makeDevice(at.file()); })} << 2
        << QByteArray("a character device");
    // A folder someone else could write: the sign-in would not trust what is written there.
    QTest::newRow("a folder of another user") << Setup {withFolder([](const Place& at) {
        return ::chown(QFile::encodeName(at.folder()).constData(), kNobody, kNogroup) == 0;
    })} << 2 << QByteArray("belongs to user 65534, not to root");
    QTest::newRow("a settings folder every user may write") << Setup {
        withFolder([](const Place& at) {
            return ::chmod(QFile::encodeName(at.root()).constData(), 0777) == 0;
        })} << 2 << QByteArray("(chmod go-w");
    QTest::newRow("not root")
        << Setup {withFolder(
                      [kanta](const Place& at) { return writeBytes(at.file(), kanta, 0644); }),
               Setup::Roomy, true}
        << 2 << QByteArray("Permission denied (run this as administrator). Nothing was changed.");
}

void tst_password_root::commandAsRoot()
{
    QFETCH(Setup, setup);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, said);

    const char* size = setup.mount == Setup::Full ? "mode=0755,size=64k" : "mode=0755,size=8m";
    QVERIFY(mountTmpfs(place_.top, size));
    QVERIFY2(setup.make(place_), std::strerror(errno));
    if (setup.mount == Setup::Full) {
        // Every block taken: the setting's new file cannot get one.
        QFile filler(place_.top + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) { }
    }
    if (setup.mount == Setup::ReadOnly)
        QVERIFY(mount(nullptr, QFile::encodeName(place_.top).constData(), nullptr,
                    MS_REMOUNT | MS_RDONLY | MS_NOSUID, nullptr)
            == 0);
    const QStringList before = snapshot(place_.top);

    // The tests' build of the command, trusting only root (its user) from the case's tmpfs down.
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VILKOTTI_TEST_SETTING_ROOT"), place_.root());
    env.insert(QStringLiteral("VILKOTTI_TEST_CHECKED_FROM"), place_.top);
    run.setProcessEnvironment(env);
    const bool asNobody = setup.asNobody;
    run.setChildProcessModifier([asNobody] {
        umask(077);
        if (asNobody
            && (setgroups(0, nullptr) != 0 || setresgid(kNogroup, kNogroup, kNogroup) != 0
                || setresuid(kNobody, kNobody, kNobody) != 0))
            _exit(90);
    });
    // nobody must be able to reach the command: the build may lie in a folder that only its
    // owner can enter (a checkout made in mktemp -d), so nobody runs a copy from a plain folder.
    QString command = QStringLiteral(VILKOTTI_PASSWD_FOR_TESTS);
    QTemporaryDir runnable;
    if (asNobody) {
        QVERIFY(runnable.isValid());
        QVERIFY(::chmod(QFile::encodeName(runnable.path()).constData(), 0755) == 0);
        command = runnable.filePath(QStringLiteral("vilkotti-passwd-for-tests"));
        QVERIFY(QFile::copy(QStringLiteral(VILKOTTI_PASSWD_FOR_TESTS), command));
        run.setWorkingDirectory(runnable.path());
    }
    run.start(command, {});
    QVERIFY2(run.waitForStarted(20000), qPrintable(run.errorString()));
    run.write("Mille 50\n");
    run.closeWriteChannel();
    const bool finished = run.waitForFinished(20000);
    if (!finished)
        run.kill();
    QVERIFY2(finished, "the command hung");
    const QByteArray output = run.readAllStandardOutput() + run.readAllStandardError();
    QVERIFY2(run.exitCode() == exitCode, output.constData());
    QVERIFY2(output.contains(said), output.constData());
    QVERIFY2(!output.contains("Mille"), output.constData());
    QCOMPARE(output.contains("administrator"), setup.asNobody);

    const QString lock = place_.folder() + QStringLiteral("/vilkotti.conf.lock");
    if (QFileInfo::exists(lock) && !QFileInfo(lock).isSymLink()) {
        QCOMPARE(modeOf(lock), mode_t(0600));
        QCOMPARE(QFileInfo(lock).size(), 0);
    }
    if (exitCode != 0) {
        // Failure only when the old setting, and everything else, is untouched.
        QCOMPARE(snapshot(place_.top), before);
        return;
    }
    QCOMPARE(modeOf(place_.file()), mode_t(0644));
    QCOMPARE(modeOf(place_.folder()) & 0555, mode_t(0555));
    const QStringList left
        = QDir(place_.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(left,
        (QStringList {QStringLiteral("vilkotti.conf"), QStringLiteral("vilkotti.conf.lock")}));
    const std::optional<Verdict> asNobody2
        = checkAsNobody(place_.root(), place_.top, QStringLiteral("Mille 50"));
    QVERIFY2(asNobody2, "the sign-in as nobody hung or failed");
    QCOMPARE(*asNobody2, Verdict::Correct);
}

void tst_password_root::signInAsAnotherUser_data()
{
    // The setting as an ordinary user's sign-in meets it: what it cannot read is damaged,
    // never the shipped "v", and nothing blocks.
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Verdict>("verdict");
    const QByteArray kanta = settingFile(kantaHash_);
    const auto layout = [kanta](mode_t root, mode_t folder, mode_t file) {
        return [=](const Place& at) {
            return makeFolder(at.root(), 0755) && makeFolder(at.folder(), folder)
                && writeBytes(at.file(), kanta, file)
                && ::chmod(QFile::encodeName(at.root()).constData(), root) == 0;
        };
    };
    const QString k = QStringLiteral("Kanta");
    const QString v = QStringLiteral("v");
    QTest::newRow("readable") << Setup {layout(0755, 0755, 0644)} << k << Verdict::Correct;
    QTest::newRow("readable, v refused") << Setup {layout(0755, 0755, 0644)} << v << Verdict::Wrong;
    QTest::newRow("a folder that may only be searched")
        << Setup {layout(0755, 0711, 0644)} << k << Verdict::Correct;
    QTest::newRow("a 0700 folder")
        << Setup {layout(0755, 0700, 0644)} << v << Verdict::SettingDamaged;
    QTest::newRow("a 0600 file") << Setup {layout(0755, 0755, 0600)} << v
                                 << Verdict::SettingDamaged;
    QTest::newRow("a 0700 settings folder")
        << Setup {layout(0700, 0755, 0644)} << v << Verdict::SettingDamaged;
    QTest::newRow("a device") << Setup {[](const Place& at) {
        return makeFolder(at.root(), 0755) && makeFolder(at.folder(), 0755)
            && makeDevice(at.file());
    }} << v << Verdict::SettingDamaged;
    QTest::newRow("a FIFO") << Setup {[](const Place& at) {
        return makeFolder(at.root(), 0755) && makeFolder(at.folder(), 0755)
            && ::mkfifo(QFile::encodeName(at.file()).constData(), 0666) == 0;
    }} << v << Verdict::SettingDamaged;
    QTest::newRow("nothing there")
        << Setup {[](const Place& at) { return makeFolder(at.root(), 0755); }} << v
        << Verdict::Correct;
    // Anyone who could write the file or a folder could have put it there, or taken it away.
    const auto ownedByNobody = [kanta](const char* which, mode_t file) {
        return [=](const Place& at) {
            const QString path = QLatin1String(which) == QLatin1String("file") ? at.file()
                : QLatin1String(which) == QLatin1String("folder")              ? at.folder()
                                                                               : at.root();
            return makeFolder(at.root(), 0755) && makeFolder(at.folder(), 0755)
                && writeBytes(at.file(), kanta, file)
                && ::chown(QFile::encodeName(path).constData(), kNobody, kNogroup) == 0;
        };
    };
    QTest::newRow("a 0666 file of an ordinary user")
        << Setup {ownedByNobody("file", 0666)} << v << Verdict::SettingDamaged;
    QTest::newRow("a 0644 file of an ordinary user")
        << Setup {ownedByNobody("file", 0644)} << k << Verdict::SettingDamaged;
    QTest::newRow("the folder of an ordinary user")
        << Setup {ownedByNobody("folder", 0644)} << k << Verdict::SettingDamaged;
    QTest::newRow("the settings folder of an ordinary user")
        << Setup {ownedByNobody("root", 0644)} << k << Verdict::SettingDamaged;
    QTest::newRow("an empty 0777 folder") << Setup {[](const Place& at) {
        return makeFolder(at.root(), 0755) && makeFolder(at.folder(), 0777);
    }} << v << Verdict::SettingDamaged;
}

void tst_password_root::signInAsAnotherUser()
{
    QFETCH(Setup, setup);
    QFETCH(QString, typed);
    QFETCH(Verdict, verdict);
    QVERIFY(mountTmpfs(place_.top, "mode=0755,size=8m"));
    QVERIFY2(setup.make(place_), std::strerror(errno));
    const std::optional<Verdict> checked = checkAsNobody(place_.root(), place_.top, typed);
    QVERIFY2(checked, "the sign-in check hung or failed");
    QCOMPARE(*checked, verdict);
}

void tst_password_root::copyWithQtConfUsesTheBuiltInPlace()
{
    // Any user may copy the programs into a folder of their own with a qt.conf that names
    // other settings, an empty folder say. The copy of the command still writes the built-in
    // setting, and a copy of a program that signs in still reads it: "v" stays refused.
    QVERIFY(mountTmpfs(place_.top, "mode=0755,size=1g")); // room for the sanitizers' builds
    QVERIFY(makeFolder(place_.root(), 0755));
    const QString bin = place_.top + QStringLiteral("/bin");
    QVERIFY(makeFolder(bin, 0755));
    QVERIFY(writeBytes(bin + QStringLiteral("/qt.conf"),
        "[Paths]\nPrefix=/usr\nSettings=" + QFile::encodeName(place_.root()) + '\n', 0644));
    const QString command = bin + QStringLiteral("/vilkotti-passwd");
    const QString signIn = bin + QStringLiteral("/sign-in");
    QVERIFY(QFile::copy(QStringLiteral(VILKOTTI_PASSWD), command));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), signIn));

    // In a user namespace the machine's root is not one of its users: / and /etc belong to the
    // overflow user there, so the strict modes rightly refuse the built-in place. The copies
    // must still aim at it, and "v" stays refused all the same.
    struct stat top = {};
    const bool machineRootIsOurs = ::stat("/", &top) == 0 && top.st_uid == 0;
    const QByteArray builtInFile
        = QFile::encodeName(builtIn_ + QStringLiteral("/vilkotti/vilkotti.conf"));

    QProcess run;
    run.start(command, {});
    run.write("Mille 50\n");
    run.closeWriteChannel();
    QVERIFY(run.waitForFinished(20000));
    const QByteArray output = run.readAllStandardOutput() + run.readAllStandardError();
    QVERIFY(!QFileInfo::exists(place_.folder()));
    if (!machineRootIsOurs) {
        QVERIFY2(run.exitCode() == 2 && output.contains(builtInFile), output.constData());
        for (const char* typed : {"v", "Mille 50"}) {
            QProcess check;
            check.start(signIn, {QStringLiteral("--check-as-a-copy"), QString::fromLatin1(typed)});
            QVERIFY(check.waitForFinished(20000));
            QCOMPARE(Verdict(check.exitCode()), Verdict::SettingDamaged);
        }
        return;
    }
    QVERIFY2(run.exitCode() == 0, output.constData());
    QVERIFY(QFileInfo::exists(builtIn_ + QStringLiteral("/vilkotti/vilkotti.conf")));

    for (const auto& [typed, verdict] :
        {std::pair {"v", Verdict::Wrong}, std::pair {"Mille 50", Verdict::Correct}}) {
        QProcess check;
        check.start(signIn, {QStringLiteral("--check-as-a-copy"), QString::fromLatin1(typed)});
        QVERIFY(check.waitForFinished(20000));
        QCOMPARE(check.exitStatus(), QProcess::NormalExit);
        QCOMPARE(Verdict(check.exitCode()), verdict);
    }
    QVERIFY(QFile::remove(builtIn_ + QStringLiteral("/vilkotti/vilkotti.conf")));
}

void tst_password_root::strictModesFromTheTop_data()
{
    // A whole file system as the root folder of a child: "/", /etc, /etc/xdg and /opt are
    // the case's own, so that the folders above the built-in place can be anyone's.
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<QByteArray>("refusal"); // what vilkotti-passwd says; "" when it writes
    const QByteArray kanta = settingFile(kantaHash_);
    const auto tree = [](mode_t top, mode_t etc) {
        return [=](const Place& at) {
            return makeFolder(at.top + QStringLiteral("/etc"), etc)
                && ::chmod(QFile::encodeName(at.top).constData(), top) == 0;
        };
    };
    // /etc/xdg -> /opt/a/xdg -> /opt/b/xdg, which holds the Kanta setting; /opt/a is `owner`'s.
    const auto linked = [kanta](uid_t owner) {
        return [=](const Place& at) {
            const QString opt = at.top + QStringLiteral("/opt");
            return makeFolder(at.top + QStringLiteral("/etc"), 0755) && makeFolder(opt, 0755)
                && makeFolder(opt + QStringLiteral("/a"), 0755)
                && makeFolder(opt + QStringLiteral("/b"), 0755)
                && makeFolder(opt + QStringLiteral("/b/xdg"), 0755)
                && makeFolder(opt + QStringLiteral("/b/xdg/vilkotti"), 0755)
                && writeBytes(opt + QStringLiteral("/b/xdg/vilkotti/vilkotti.conf"), kanta, 0644)
                && makeLink(QStringLiteral("/opt/b/xdg"), opt + QStringLiteral("/a/xdg"))
                && makeLink(QStringLiteral("/opt/a/xdg"), at.top + QStringLiteral("/etc/xdg"))
                && ::chown(
                       QFile::encodeName(opt + QStringLiteral("/a")).constData(), owner, kNogroup)
                == 0;
        };
    };
    const QString k = QStringLiteral("Kanta");
    const QString v = QStringLiteral("v");
    QTest::newRow("no setting under a sound tree")
        << Setup {tree(0755, 0755)} << v << Verdict::Correct << QByteArray();
    // Anyone could move /etc aside and put a link to a folder of theirs in its place.
    QTest::newRow("no setting, / writable by every user")
        << Setup {tree(0777, 0755)} << v << Verdict::SettingDamaged
        << QByteArray("/ can be written by every user (mode 0777)");
    QTest::newRow("no setting, /etc writable by its group")
        << Setup {tree(0755, 0775)} << v << Verdict::SettingDamaged
        << QByteArray("/etc can be written by its group (mode 0775)");
    QTest::newRow("linked through a folder of root")
        << Setup {linked(0)} << k << Verdict::Correct
        << QByteArray("/etc/xdg is a symbolic link"); // the command writes through none
    QTest::newRow("linked through a folder of an ordinary user")
        << Setup {linked(kNobody)} << k << Verdict::SettingDamaged
        << QByteArray("/opt/a belongs to user 65534, not to root");
}

void tst_password_root::strictModesFromTheTop()
{
    QFETCH(Setup, setup);
    QFETCH(QString, typed);
    QFETCH(Verdict, verdict);
    QFETCH(QByteArray, refusal);
    QVERIFY(mountTmpfs(place_.top, "mode=0755,size=8m"));
    QVERIFY2(setup.make(place_), std::strerror(errno));
    const password_os::SettingPlace builtIn {"/etc/xdg", 0, {}};

    const auto checked = inChangedRoot(place_.top, true, [&] {
        password::setSystemSettingPlace(builtIn);
        return std::pair {int(password::check(typed)), QByteArray()};
    });
    QVERIFY2(checked, "the sign-in check hung or failed");
    QCOMPARE(Verdict(checked->first), verdict);

    const QStringList before = snapshot(place_.top);
    const auto written = inChangedRoot(place_.top, false, [&] {
        password::setSystemSettingPlace(builtIn);
        const auto result = password::writeSystemPassword(QStringLiteral("Mille 50"));
        return std::pair {result ? 0 : 1, result ? QByteArray() : result.error().toUtf8()};
    });
    QVERIFY2(written, "the write hung or failed");
    if (refusal.isEmpty()) {
        QVERIFY2(written->first == 0, written->second.constData());
        return;
    }
    QVERIFY2(written->first == 1 && written->second.contains(refusal), written->second.constData());
    QCOMPARE(snapshot(place_.top), before);
}

int main(int argc, char* argv[])
{
    // A copy of this program, run by copyWithQtConfUsesTheBuiltInPlace: the sign-in's check,
    // at the place built in, with whatever qt.conf is beside the copy.
    if (argc == 3 && std::strcmp(argv[1], "--check-as-a-copy") == 0) {
        QCoreApplication app(argc, argv);
        return int(password::check(QString::fromLocal8Bit(argv[2])));
    }
    enterPrivateMountNamespace(argv);
    QCoreApplication app(argc, argv);
    tst_password_root test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_password_root.moc"
