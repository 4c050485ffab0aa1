// The administrator's setting on POSIX systems: the file <root>/vilkotti/vilkotti.conf, where
// the root is fixed at build time (VILKOTTI_SYSTEM_SETTINGS_DIR, normally /etc/xdg).
//
// As sshd's StrictModes: the file, its folder and every folder up from them must belong to
// root and be writable by nobody else, or anyone who could write one of them could have put
// the setting there (or removed it, to bring back the shipped password): such a setting is
// damaged, and the command refuses to write there.
//
// Reading opens the folder and the file without following a symbolic link at either and
// without blocking, and checks the type on the open descriptor, so a FIFO, a device or a
// folder there is damage rather than a hang. Writing works through descriptors too: it refuses
// a symbolic link at each folder it creates or uses and at the file, locks out other runs with
// flock (which a killed run releases), writes an unnamed temporary file (O_TMPFILE) beside the
// file, sets its mode with fchmod, and renames it into place only once it reads back whole.
#include "startup/os/system_setting.h"

#include "base/file_descriptor.h"
#include "base/trusted_path.h"
#include "startup/os/password_rules.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace password_os {
namespace {

constexpr const char* kFolderName = "vilkotti";
constexpr const char* kFileName = "vilkotti.conf";
constexpr const char* kLockName = "vilkotti.conf.lock";
// The temporary name of a new file while it is put in place: one that nobody else would choose,
// so that what a killed run left behind can be told from an administrator's own files.
constexpr std::string_view kTempPrefix = "vilkotti.conf.vilkotti-passwd-";
constexpr std::size_t kTempSuffixLength = 12;

constexpr mode_t kFileMode = 0644;
constexpr mode_t kEveryoneReadsFolder = 0555;
constexpr auto kLockWait = std::chrono::seconds(30);

#ifdef O_PATH
constexpr int kLookupOnly = O_PATH; // no read permission needed on the folder
#else
constexpr int kLookupOnly = O_RDONLY;
#endif

using vilkotti::FileDescriptor;
using vilkotti::Unexpected;

std::string folderPath(const std::string& root)
{
    return root + '/' + kFolderName;
}

std::string filePath(const std::string& root)
{
    return folderPath(root) + '/' + kFileName;
}

std::string systemText(int number)
{
    return std::strerror(number);
}

bool isPermissionError(int number)
{
    return number == EACCES || number == EPERM;
}

std::string typeName(mode_t mode)
{
    if (S_ISREG(mode))
        return "a file";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "of an unknown type";
}

// --- Trust ---------------------------------------------------------------------------

vilkotti::TrustRule trustRule(const SettingPlace& place)
{
    return vilkotti::TrustRule {place.trustedOwner, place.checkedFrom, "the setting"};
}

// Why someone else could have written the entry: in a few words for the sign-in, with the fix
// for the command.
vilkotti::Distrust untrusted(
    const std::string& path, const struct stat& info, const SettingPlace& place)
{
    return vilkotti::distrustOf(path, info, trustRule(place));
}

// --- Reading ---------------------------------------------------------------------------

StoredSetting absent()
{
    return std::optional<std::string>();
}

Unexpected<std::string> damaged(std::string problem)
{
    return Unexpected {std::move(problem)};
}

// An open that failed: only "no such entry" means nothing is there.
StoredSetting openFailure(int number, const std::string& path)
{
    if (number == ENOENT)
        return absent();
    if (number == ELOOP)
        return damaged(path + " is a symbolic link");
    if (number == ENOTDIR)
        return damaged(path + " is not a folder");
    return damaged(path + ": " + systemText(number));
}

StoredSetting readSetting(const SettingPlace& place)
{
    const std::string& root = place.root;
    // Whether anything is there is believed only once every folder from the top down to the
    // deepest one that exists, and each one a link leads through, is the administrator's alone:
    // whoever could write one of them could have removed the setting, or moved it aside. A
    // folder anyone could write is damage even with nothing below it.
    const vilkotti::PathTrust trust = vilkotti::checkPathTrust(root, trustRule(place));
    if (!trust.problem.empty())
        return damaged(trust.reason);
    if (!trust.missing.empty())
        return absent();
    // The settings folder may itself be a link (the system's choice); below it, nothing may.
    const FileDescriptor rootFd(::open(root.c_str(), kLookupOnly | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd.valid())
        return openFailure(errno, root);
    const FileDescriptor folder(
        ::openat(rootFd.get(), kFolderName, kLookupOnly | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid())
        return openFailure(errno, folderPath(root));
    struct stat folderInfo = {};
    if (::fstat(folder.get(), &folderInfo) != 0)
        return damaged(folderPath(root) + ": " + systemText(errno));
    if (const auto distrust = untrusted(folderPath(root), folderInfo, place);
        !distrust.reason.empty())
        return damaged(distrust.reason);

    const std::string path = filePath(root);
    // Looked at before it is opened, so that no device is opened at all; the open descriptor is
    // checked again, as the entry may change in between.
    struct stat entry = {};
    if (::fstatat(folder.get(), kFileName, &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return openFailure(errno, path);
    if (!S_ISREG(entry.st_mode))
        return damaged(path + " is " + typeName(entry.st_mode));
    const FileDescriptor file(::openat(
        folder.get(), kFileName, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) {
        const int number = errno;
        return number == ENOENT ? damaged(path + " went away while it was read")
                                : openFailure(number, path);
    }
    struct stat opened = {};
    if (::fstat(file.get(), &opened) != 0)
        return damaged(path + ": " + systemText(errno));
    if (!S_ISREG(opened.st_mode))
        return damaged(path + " is " + typeName(opened.st_mode));
    if (const auto distrust = untrusted(path, opened, place); !distrust.reason.empty())
        return damaged(distrust.reason);
    if (opened.st_size > off_t(kMaxSettingFileBytes))
        return damaged(
            path + " is larger than " + std::to_string(kMaxSettingFileBytes / 1024) + " KiB");

    std::string contents(kMaxSettingFileBytes + 1, '\0');
    std::size_t size = 0;
    while (size < contents.size()) {
        const ssize_t got = ::read(file.get(), contents.data() + size, contents.size() - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return damaged(path + ": " + systemText(errno));
        if (got == 0)
            break;
        size += std::size_t(got);
    }
    contents.resize(size);
    auto text = parseSettingFile(contents);
    if (!text)
        return damaged(path + ": " + text.error());
    return std::optional<std::string>(std::move(text).value());
}

// --- Writing ---------------------------------------------------------------------------

struct Failure
{
    std::string cause;
    int number = 0;
};

Unexpected<Failure> fail(std::string cause, int number)
{
    return Unexpected {Failure {std::move(cause), number}};
}

Unexpected<WriteFailure> failed(const Failure& failure)
{
    return Unexpected {WriteFailure {failure.cause, isPermissionError(failure.number)}};
}

struct OpenFolder
{
    FileDescriptor fd;
    bool made = false; // created by this run
};

// Opens a folder for writing in it (creating it, readable by everyone, when missing), never
// through a symbolic link.
vilkotti::Expected<OpenFolder, Failure> openFolderToWrite(
    int at, const std::string& name, const std::string& shown)
{
    bool made = false;
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    FileDescriptor folder(::openat(at, name.c_str(), flags));
    if (!folder.valid() && errno == ENOENT) {
        // Made private, then opened and opened up by descriptor: the umask plays no part.
        if (::mkdirat(at, name.c_str(), 0700) != 0 && errno != EEXIST)
            return fail(shown + ": " + systemText(errno), errno);
        made = true;
        folder = FileDescriptor(::openat(at, name.c_str(), flags));
    }
    if (!folder.valid()) {
        const int number = errno;
        struct stat entry = {};
        const bool seen = ::fstatat(at, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
        if (seen && S_ISLNK(entry.st_mode))
            return fail(shown
                    + " is a symbolic link; vilkotti-passwd does not write through links. "
                      "Replace it with a folder and run this again",
                number);
        if (seen && !S_ISDIR(entry.st_mode))
            return fail(shown + " is " + typeName(entry.st_mode) + ", not a folder", number);
        return fail(shown + ": " + systemText(number), number);
    }
    if (made && ::fchmod(folder.get(), 0755) != 0)
        return fail(shown + ": " + systemText(errno), errno);
    return OpenFolder {std::move(folder), made};
}

// Takes the lock every run holds while it changes the setting, saying so when it must wait.
vilkotti::Expected<FileDescriptor, Failure> takeLock(int folder, const std::string& folderShown,
    const std::function<void(const std::string&)>& notice)
{
    const std::string shown = folderShown + '/' + kLockName;
    FileDescriptor lock(
        ::openat(folder, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!lock.valid()) {
        const int number = errno;
        // Permission, a read-only or a full file system concern the folder as a whole.
        if (isPermissionError(number) || number == EROFS || number == ENOSPC || number == EDQUOT)
            return fail(systemText(number), number);
        if (number == ELOOP)
            return fail(shown + " is a symbolic link; remove it and run this again", number);
        return fail(shown + ": " + systemText(number), number);
    }
    struct stat opened = {};
    if (::fstat(lock.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
        return fail(
            shown + " is " + typeName(opened.st_mode) + "; remove it and run this again", 0);
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0)
        return lock;
    if (errno != EWOULDBLOCK)
        return fail(shown + ": " + systemText(errno), errno);
    if (notice)
        notice("Waiting for another run of vilkotti-passwd to finish: it holds the lock " + shown
            + " while it changes the password (at most "
            + std::to_string(std::chrono::seconds(kLockWait).count()) + " s).");
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0)
            return lock;
        if (errno != EWOULDBLOCK)
            return fail(shown + ": " + systemText(errno), errno);
    }
    return fail("another run of vilkotti-passwd still holds the lock " + shown + " after "
            + std::to_string(std::chrono::seconds(kLockWait).count())
            + " s; let it finish, or stop it, and run this again",
        0);
}

bool isTemporaryName(std::string_view name)
{
    if (!name.starts_with(kTempPrefix))
        return false;
    const std::string_view suffix = name.substr(kTempPrefix.size());
    return suffix.size() == kTempSuffixLength
        && std::all_of(suffix.begin(), suffix.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

// Whether `contents` is what a run writes, whole or cut short: the file's fixed text, then
// the characters of a hash string.
bool isOurText(std::string_view contents)
{
    const std::string empty = formatSettingFile("");
    const std::size_t hashAt
        = empty.find("passwordHash=\"") + std::string_view("passwordHash=\"").size();
    if (contents.substr(0, hashAt)
        != std::string_view(empty).substr(0, std::min(hashAt, contents.size())))
        return false;
    if (contents.size() <= hashAt)
        return true;
    std::string_view hash = contents.substr(hashAt);
    if (hash.ends_with('\n'))
        hash.remove_suffix(1);
    if (hash.ends_with('"'))
        hash.remove_suffix(1);
    const auto hashCharacter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || std::string_view("$=,+/").find(c) != std::string_view::npos;
    };
    return hash.size() < 256 && std::all_of(hash.begin(), hash.end(), hashCharacter);
}

// A file a killed run left behind: our temporary name, a plain file of ours with one name,
// holding our text. Anything else there is somebody's, and stays.
bool isLeftBehind(int folder, const std::string& name)
{
    const FileDescriptor file(
        ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat info = {};
    if (!file.valid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)
        || info.st_uid != ::geteuid() || info.st_nlink != 1 || info.st_size > 1024)
        return false;
    std::string contents(std::size_t(info.st_size) + 1, '\0');
    const ssize_t got = ::pread(file.get(), contents.data(), contents.size(), 0);
    if (got < 0 || got > info.st_size)
        return false;
    contents.resize(std::size_t(got));
    return isOurText(contents);
}

// Temporary files a killed run left behind (each holds a hash): removed under the lock, so
// never one that a run is still writing, each with a word.
void removeStaleFiles(int folder, const std::string& folderShown,
    const std::function<void(const std::string&)>& notice)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(entries)) {
        if (isTemporaryName(entry->d_name))
            stale.emplace_back(entry->d_name);
    }
    ::closedir(entries);
    for (const std::string& name : stale) {
        if (!isLeftBehind(folder, name))
            continue;
        std::string shown = folderShown;
        shown.append("/").append(name);
        const bool removed = ::unlinkat(folder, name.c_str(), 0) == 0;
        const int error = errno;
        if (!notice)
            continue;
        if (removed)
            notice("Removed " + shown + ", a temporary file that an interrupted run of "
                + "vilkotti-passwd left behind.");
        else
            notice("Cannot remove " + shown + ", a temporary file that an interrupted run of "
                + "vilkotti-passwd left behind: " + systemText(error) + ".");
    }
}

std::string randomSuffix()
{
    static constexpr std::string_view kLetters
        = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::string suffix;
    for (std::size_t i = 0; i < kTempSuffixLength; ++i)
        suffix += kLetters[random() % kLetters.size()];
    return suffix;
}

// 0, or the error number of the write that failed.
int writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        bytes.remove_prefix(std::size_t(written));
    }
    return 0;
}

// The file as the sign-in will find it: the text, the mode, a single name.
bool readsBackAs(int fd, const std::string& expected)
{
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 07777) != kFileMode
        || info.st_size != off_t(expected.size()))
        return false;
    std::string back(expected.size(), '\0');
    std::size_t size = 0;
    while (size < back.size()) {
        const ssize_t got = ::pread(fd, back.data() + size, back.size() - size, off_t(size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        size += std::size_t(got);
    }
    return back == expected;
}

struct TemporaryFile
{
    FileDescriptor fd;
    std::string name; // "" while it is unnamed
};

// The new file beside the old one, unnamed (O_TMPFILE) where the file system allows.
vilkotti::Expected<TemporaryFile, Failure> makeTemporaryFile(int folder)
{
#ifdef O_TMPFILE
    FileDescriptor unnamed(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (unnamed.valid())
        return TemporaryFile {std::move(unnamed), {}};
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
        return fail(systemText(errno), errno);
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = std::string(kTempPrefix) + randomSuffix();
        FileDescriptor named(::openat(
            folder, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (named.valid())
            return TemporaryFile {std::move(named), std::move(candidate)};
        if (errno != EEXIST)
            return fail(systemText(errno), errno);
    }
    return fail("no free temporary name", 0);
}

// Gives the unnamed file a temporary name beside the target, for the rename.
vilkotti::Expected<std::string, Failure> nameTemporaryFile(int fd, int folder)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = std::string(kTempPrefix) + randomSuffix();
#ifdef AT_EMPTY_PATH
        if (::linkat(fd, "", folder, candidate.c_str(), AT_EMPTY_PATH) == 0)
            return candidate;
        if (errno == EEXIST)
            continue;
#endif
        // Without CAP_DAC_READ_SEARCH, by way of /proc.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, self.c_str(), folder, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return candidate;
        if (errno != EEXIST)
            return fail(systemText(errno), errno);
    }
    return fail("no free temporary name", 0);
}

// Why the setting cannot be written at its place, or "". Into a folder that others could write,
// the sign-in would not trust what is written. The settings folder and every one above it must
// be searchable by every user, or nobody else could read the setting.
std::string placeRefusal(const SettingPlace& place)
{
    const vilkotti::PathTrust trust = vilkotti::checkPathTrust(place.root, trustRule(place));
    if (!trust.problem.empty())
        return trust.problem + " and run this again";
    if (!trust.unsearchable.empty())
        return trust.unsearchable + " cannot be searched by every user (mode "
            + vilkotti::octalMode(trust.unsearchableMode)
            + "), so nobody else could read the setting; allow that (chmod a+x "
            + trust.unsearchable + ") and run this again";
    return {};
}

// What is at the setting's name must be a regular file, or nothing. Checked before the lock is
// taken, so that a refused run leaves nothing behind. The rename replaces whatever entry is
// there by then, a link included, and never follows one.
vilkotti::Expected<void, Failure> checkTarget(int folder, const std::string& root)
{
    struct stat target = {};
    if (::fstatat(folder, kFileName, &target, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(target.st_mode))
            return fail(filePath(root)
                    + " is a symbolic link; vilkotti-passwd does not write through links. "
                      "Remove it and run this again",
                0);
        if (S_ISDIR(target.st_mode))
            return fail(systemText(EISDIR), EISDIR);
        if (!S_ISREG(target.st_mode))
            return fail("it is " + typeName(target.st_mode)
                    + ", not a regular file; remove it and run this again",
                0);
    } else if (errno != ENOENT) {
        return fail(systemText(errno), errno);
    }
    return {};
}

// The new setting in a file beside the old one, flushed, read back and named for the rename.
// A file that fails is removed.
vilkotti::Expected<TemporaryFile, Failure> writeTemporaryFile(int folder, std::string_view hash)
{
    auto temporary = makeTemporaryFile(folder);
    if (!temporary)
        return temporary;
    const int temp = temporary->fd.get();
    std::string& tempName = temporary->name;
    const auto dropTemp = [&] {
        if (!tempName.empty())
            ::unlinkat(folder, tempName.c_str(), 0);
    };
    const std::string contents = formatSettingFile(hash);
    int number = writeAll(temp, contents);
    if (number == 0 && (::fchmod(temp, kFileMode) != 0 || ::fsync(temp) != 0))
        number = errno;
    if (number != 0) {
        dropTemp();
        return fail(systemText(number), number);
    }
    if (!readsBackAs(temp, contents)) {
        dropTemp();
        return fail("the new file did not read back as it was written", 0);
    }
    if (tempName.empty()) {
        auto named = nameTemporaryFile(temp, folder);
        if (!named)
            return Unexpected {named.error()};
        tempName = std::move(named).value();
    }
    return temporary;
}

// Renames the named temporary file over the setting, or removes it. Every user must reach the
// file through its folder; if the rename fails after all, the folder gets its mode back.
vilkotti::Expected<void, Failure> putInPlace(
    int folder, const std::string& folderShown, mode_t folderMode, const std::string& tempName)
{
    const bool openUp = (folderMode & kEveryoneReadsFolder) != kEveryoneReadsFolder;
    if (openUp && ::fchmod(folder, (folderMode & 07777) | kEveryoneReadsFolder) != 0) {
        const int number = errno;
        ::unlinkat(folder, tempName.c_str(), 0);
        return fail(folderShown + ": " + systemText(number), number);
    }
    if (::renameat(folder, tempName.c_str(), folder, kFileName) != 0) {
        const int number = errno;
        ::unlinkat(folder, tempName.c_str(), 0);
        if (openUp)
            ::fchmod(folder, folderMode & 07777);
        return fail(systemText(number), number);
    }
    return {};
}

vilkotti::Expected<void, WriteFailure> writeSetting(const SettingPlace& place,
    std::string_view hash, const std::function<void(const std::string&)>& notice)
{
    const std::string& root = place.root;
    // Known before anything is made, and checked again once the settings folder is there.
    if (std::string problem = placeRefusal(place); !problem.empty())
        return failed({problem, 0});
    const auto rootFolder = openFolderToWrite(AT_FDCWD, root, root);
    if (!rootFolder)
        return failed(rootFolder.error());
    const int rootFd = rootFolder->fd.get();
    if (std::string problem = placeRefusal(place); !problem.empty())
        return failed({problem, 0});

    const std::string folderShown = folderPath(root);
    const auto openFolder = openFolderToWrite(rootFd, kFolderName, folderShown);
    if (!openFolder)
        return failed(openFolder.error());
    const int folder = openFolder->fd.get();
    struct stat folderInfo = {};
    if (::fstat(folder, &folderInfo) != 0)
        return failed({folderShown + ": " + systemText(errno), errno});
    if (const auto distrust = untrusted(folderShown, folderInfo, place); !distrust.problem.empty())
        return failed({distrust.problem + " and run this again", 0});
    if (const auto target = checkTarget(folder, root); !target)
        return failed(target.error());

    const auto lock = takeLock(folder, folderShown, notice);
    if (!lock)
        return failed(lock.error());
    removeStaleFiles(folder, folderShown, notice);
    const auto temporary = writeTemporaryFile(folder, hash);
    if (!temporary)
        return failed(temporary.error());
    if (const auto placed = putInPlace(folder, folderShown, folderInfo.st_mode, temporary->name);
        !placed)
        return failed(placed.error());
    // The setting is in place now, whatever follows.
    if (::fsync(folder) != 0 && notice)
        notice("The new setting is in place, but " + folderShown
            + " could not be flushed to disk: " + systemText(errno) + '.');
    return {};
}

} // namespace

SettingPlace builtInPlace()
{
    return SettingPlace {VILKOTTI_SYSTEM_SETTINGS_DIR, 0, {}};
}

SettingPlace testPlace(const std::string& root, const std::string& checkedFrom)
{
    return SettingPlace {root, unsigned(::geteuid()), checkedFrom};
}

std::string describeSetting(const SettingPlace& place)
{
    return filePath(place.root);
}

StoredSetting readSystemSetting(const SettingPlace& place)
{
    try {
        return readSetting(place);
    } catch (...) { // no memory for the text
        return damaged(filePath(place.root) + " cannot be read");
    }
}

vilkotti::Expected<void, WriteFailure> writeSystemSetting(const SettingPlace& place,
    std::string_view hash, const std::function<void(const std::string&)>& notice)
{
    try {
        return writeSetting(place, hash, notice);
    } catch (...) {
        return failed({"not enough memory", 0});
    }
}

} // namespace password_os
