// The administrator's setting on POSIX systems: the file <root>/vilkotti/vilkotti.conf.
//
// Reading opens the folder and the file without following a symbolic link at either and
// without blocking, and checks the type on the open descriptor, so a FIFO, a device or a
// folder there is damage rather than a hang. Writing works through descriptors too: it refuses
// a symbolic link at each folder it creates or uses and at the file, locks out other runs with
// flock (which a killed run releases), writes an unnamed temporary file (O_TMPFILE) beside the
// file, sets its mode with fchmod, and renames it into place only once it reads back whole.
#include "startup/os/system_setting.h"

#include "startup/os/password_rules.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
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
// Temporary names: ours, and the QSaveFile names that earlier versions could leave behind.
constexpr std::string_view kTempPrefix = "vilkotti.conf.new-";
constexpr std::string_view kOldTempPrefix = "vilkotti.conf.";
constexpr std::size_t kTempSuffixLength = 6;

constexpr mode_t kFileMode = 0644;
constexpr mode_t kEveryoneReadsFolder = 0555;
constexpr auto kLockWait = std::chrono::seconds(30);

#ifdef O_PATH
constexpr int kLookupOnly = O_PATH; // no read permission needed on the folder
#else
constexpr int kLookupOnly = O_RDONLY;
#endif

class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept
        : fd_(other.fd_)
    {
        other.fd_ = -1;
    }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            reset();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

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

std::string octal(mode_t mode)
{
    char text[8];
    (void)std::snprintf(text, sizeof text, "%04o", unsigned(mode & 07777));
    return text;
}

// --- Reading ---------------------------------------------------------------------------

StoredSetting absent()
{
    return StoredSetting {SettingState::Absent, {}, {}};
}

StoredSetting damaged(std::string problem)
{
    return StoredSetting {SettingState::Damaged, {}, std::move(problem)};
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

StoredSetting readSetting(const std::string& root)
{
    // Qt's settings folder may itself be a link (the system's choice); below it, nothing may.
    const Descriptor rootFd(::open(root.c_str(), kLookupOnly | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd.valid())
        return openFailure(errno, root);
    const Descriptor folder(
        ::openat(rootFd.get(), kFolderName, kLookupOnly | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid())
        return openFailure(errno, folderPath(root));

    const std::string path = filePath(root);
    // Looked at before it is opened, so that no device is opened at all; the open descriptor is
    // checked again, as the entry may change in between.
    struct stat entry
    {
    };
    if (::fstatat(folder.get(), kFileName, &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return openFailure(errno, path);
    if (!S_ISREG(entry.st_mode))
        return damaged(path + " is " + typeName(entry.st_mode));
    const Descriptor file(::openat(
        folder.get(), kFileName, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) {
        const int number = errno;
        return number == ENOENT ? damaged(path + " went away while it was read")
                                : openFailure(number, path);
    }
    struct stat opened
    {
    };
    if (::fstat(file.get(), &opened) != 0)
        return damaged(path + ": " + systemText(errno));
    if (!S_ISREG(opened.st_mode))
        return damaged(path + " is " + typeName(opened.st_mode));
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
    const SettingText text = parseSettingFile(contents);
    if (!text.valid)
        return damaged(path + ": " + text.problem);
    return StoredSetting {SettingState::Present, text.hash, {}};
}

// --- Writing ---------------------------------------------------------------------------

struct Failure
{
    std::string cause;
    int number = 0;
};

WriteResult failed(const Failure& failure)
{
    WriteResult result;
    result.error = failure.cause;
    result.permissionDenied = isPermissionError(failure.number);
    return result;
}

// Opens a folder for writing in it (creating it, readable by everyone, when missing), never
// through a symbolic link.
Descriptor openFolderToWrite(
    int at, const std::string& name, const std::string& shown, bool& made, Failure& failure)
{
    made = false;
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    Descriptor folder(::openat(at, name.c_str(), flags));
    if (!folder.valid() && errno == ENOENT) {
        // Made private, then opened and opened up by descriptor: the umask plays no part.
        if (::mkdirat(at, name.c_str(), 0700) != 0 && errno != EEXIST) {
            failure = {shown + ": " + systemText(errno), errno};
            return {};
        }
        made = true;
        folder = Descriptor(::openat(at, name.c_str(), flags));
    }
    if (!folder.valid()) {
        const int number = errno;
        struct stat entry
        {
        };
        const bool seen = ::fstatat(at, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
        if (seen && S_ISLNK(entry.st_mode))
            failure = {shown
                    + " is a symbolic link; vilkotti-passwd does not write through links. "
                      "Replace it with a folder and run this again",
                number};
        else if (seen && !S_ISDIR(entry.st_mode))
            failure = {shown + " is " + typeName(entry.st_mode) + ", not a folder", number};
        else
            failure = {shown + ": " + systemText(number), number};
        return {};
    }
    if (made && ::fchmod(folder.get(), 0755) != 0) {
        failure = {shown + ": " + systemText(errno), errno};
        return {};
    }
    return folder;
}

// Takes the lock every run holds while it changes the setting, saying so when it must wait.
Descriptor takeLock(int folder, const std::string& folderShown,
    const std::function<void(const std::string&)>& notice, Failure& failure)
{
    const std::string shown = folderShown + '/' + kLockName;
    Descriptor lock(
        ::openat(folder, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!lock.valid()) {
        const int number = errno;
        // Permission, a read-only or a full file system concern the folder as a whole.
        if (isPermissionError(number) || number == EROFS || number == ENOSPC || number == EDQUOT)
            failure = {systemText(number), number};
        else if (number == ELOOP)
            failure = {shown + " is a symbolic link; remove it and run this again", number};
        else
            failure = {shown + ": " + systemText(number), number};
        return {};
    }
    struct stat opened
    {
    };
    if (::fstat(lock.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
        failure = {shown + " is " + typeName(opened.st_mode) + "; remove it and run this again", 0};
        return {};
    }
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0)
        return lock;
    if (errno != EWOULDBLOCK) {
        failure = {shown + ": " + systemText(errno), errno};
        return {};
    }
    if (notice)
        notice("Waiting for another run of vilkotti-passwd to finish: it holds the lock " + shown
            + " while it changes the password (at most "
            + std::to_string(std::chrono::seconds(kLockWait).count()) + " s).");
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0)
            return lock;
        if (errno != EWOULDBLOCK) {
            failure = {shown + ": " + systemText(errno), errno};
            return {};
        }
    }
    failure = {"another run of vilkotti-passwd still holds the lock " + shown + " after "
            + std::to_string(std::chrono::seconds(kLockWait).count())
            + " s; let it finish, or stop it, and run this again",
        0};
    return {};
}

bool isStaleName(std::string_view name)
{
    const auto suffixOk = [](std::string_view suffix) {
        return suffix.size() == kTempSuffixLength
            && std::all_of(suffix.begin(), suffix.end(), [](char c) {
                   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                       || (c >= '0' && c <= '9');
               });
    };
    if (name.starts_with(kTempPrefix))
        return suffixOk(name.substr(kTempPrefix.size()));
    return name.starts_with(kOldTempPrefix) && suffixOk(name.substr(kOldTempPrefix.size()));
}

// Temporary files a killed run left behind (each holds a hash): removed under the lock, so
// never one that a run is still writing.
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
        if (isStaleName(entry->d_name))
            stale.emplace_back(entry->d_name);
    }
    ::closedir(entries);
    for (const std::string& name : stale) {
        struct stat info
        {
        };
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(info.st_mode))
            continue;
        if (::unlinkat(folder, name.c_str(), 0) != 0 && notice) {
            const int error = errno;
            std::string message = "Cannot remove the stale temporary file " + folderShown;
            message.append("/").append(name).append(": ").append(systemText(error)).append(".");
            notice(message);
        }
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

bool writeAll(int fd, std::string_view bytes, int& number)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            number = errno;
            return false;
        }
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

// The file as the sign-in will find it: the text, the mode, a single name.
bool readsBackAs(int fd, const std::string& expected)
{
    struct stat info
    {
    };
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

// The new file beside the old one, unnamed (O_TMPFILE) where the file system allows.
Descriptor makeTemporaryFile(int folder, std::string& name, Failure& failure)
{
#ifdef O_TMPFILE
    Descriptor unnamed(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (unnamed.valid())
        return unnamed;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) {
        failure = {systemText(errno), errno};
        return {};
    }
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = std::string(kTempPrefix) + randomSuffix();
        Descriptor named(::openat(
            folder, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (named.valid()) {
            name = candidate;
            return named;
        }
        if (errno != EEXIST) {
            failure = {systemText(errno), errno};
            return {};
        }
    }
    failure = {"no free temporary name", 0};
    return {};
}

// Gives the unnamed file a temporary name beside the target, for the rename.
bool nameTemporaryFile(int fd, int folder, std::string& name, Failure& failure)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = std::string(kTempPrefix) + randomSuffix();
#ifdef AT_EMPTY_PATH
        if (::linkat(fd, "", folder, candidate.c_str(), AT_EMPTY_PATH) == 0) {
            name = candidate;
            return true;
        }
        if (errno == EEXIST)
            continue;
#endif
        // Without CAP_DAC_READ_SEARCH, by way of /proc.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, self.c_str(), folder, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            name = candidate;
            return true;
        }
        if (errno != EEXIST) {
            failure = {systemText(errno), errno};
            return false;
        }
    }
    failure = {"no free temporary name", 0};
    return false;
}

WriteResult writeSetting(const std::string& root, std::string_view hash,
    const std::function<void(const std::string&)>& notice)
{
    Failure failure;
    bool made = false;

    // Qt's settings folder: searchable by every user, or nobody else could read the setting.
    const Descriptor rootFd = openFolderToWrite(AT_FDCWD, root, root, made, failure);
    if (!rootFd.valid())
        return failed(failure);
    struct stat rootInfo
    {
    };
    if (::fstat(rootFd.get(), &rootInfo) != 0)
        return failed({root + ": " + systemText(errno), errno});
    if ((rootInfo.st_mode & S_IXOTH) == 0)
        return failed({root + " cannot be searched by every user (mode " + octal(rootInfo.st_mode)
                + "), so nobody else could read the setting; allow that (chmod a+x) and run this "
                  "again",
            0});

    const std::string folderShown = folderPath(root);
    const Descriptor folder
        = openFolderToWrite(rootFd.get(), kFolderName, folderShown, made, failure);
    if (!folder.valid())
        return failed(failure);
    struct stat folderInfo
    {
    };
    if (::fstat(folder.get(), &folderInfo) != 0)
        return failed({folderShown + ": " + systemText(errno), errno});

    // Checked before the lock is taken, so that a refused run leaves nothing behind. The rename
    // replaces whatever entry is there by then, a link included, and never follows one.
    struct stat target
    {
    };
    if (::fstatat(folder.get(), kFileName, &target, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(target.st_mode))
            return failed({filePath(root)
                    + " is a symbolic link; vilkotti-passwd does not write through links. "
                      "Remove it and run this again",
                0});
        if (S_ISDIR(target.st_mode))
            return failed({systemText(EISDIR), EISDIR});
        if (!S_ISREG(target.st_mode))
            return failed({"it is " + typeName(target.st_mode)
                    + ", not a regular file; remove it and run this again",
                0});
    } else if (errno != ENOENT) {
        return failed({systemText(errno), errno});
    }

    const Descriptor lock = takeLock(folder.get(), folderShown, notice, failure);
    if (!lock.valid())
        return failed(failure);

    removeStaleFiles(folder.get(), folderShown, notice);

    std::string tempName;
    const Descriptor temp = makeTemporaryFile(folder.get(), tempName, failure);
    if (!temp.valid())
        return failed(failure);
    const auto dropTemp = [&] {
        if (!tempName.empty())
            ::unlinkat(folder.get(), tempName.c_str(), 0);
    };
    const std::string contents = formatSettingFile(hash);
    int number = 0;
    if (!writeAll(temp.get(), contents, number) || ::fchmod(temp.get(), kFileMode) != 0
        || ::fsync(temp.get()) != 0) {
        number = number != 0 ? number : errno;
        dropTemp();
        return failed({systemText(number), number});
    }
    if (!readsBackAs(temp.get(), contents)) {
        dropTemp();
        return failed({"the new file did not read back as it was written", 0});
    }
    if (tempName.empty() && !nameTemporaryFile(temp.get(), folder.get(), tempName, failure))
        return failed(failure);

    // Every user must reach the file through its folder; if the rename fails after all, the
    // folder gets its mode back.
    const bool openUp = (folderInfo.st_mode & kEveryoneReadsFolder) != kEveryoneReadsFolder;
    if (openUp
        && ::fchmod(folder.get(), (folderInfo.st_mode & 07777) | kEveryoneReadsFolder) != 0) {
        number = errno;
        dropTemp();
        return failed({folderShown + ": " + systemText(number), number});
    }
    if (::renameat(folder.get(), tempName.c_str(), folder.get(), kFileName) != 0) {
        number = errno;
        dropTemp();
        if (openUp)
            ::fchmod(folder.get(), folderInfo.st_mode & 07777);
        return failed({systemText(number), number});
    }
    // The setting is in place now, whatever follows.
    if (::fsync(folder.get()) != 0 && notice)
        notice("The new setting is in place, but " + folderShown
            + " could not be flushed to disk: " + systemText(errno) + '.');
    WriteResult result;
    result.written = true;
    return result;
}

} // namespace

std::string defaultSettingRoot(const std::string& qtSettingsFolder)
{
    return qtSettingsFolder;
}

std::string describeSetting(const std::string& root)
{
    return filePath(root);
}

StoredSetting readSystemSetting(const std::string& root)
{
    try {
        return readSetting(root);
    } catch (...) { // no memory for the text
        return damaged(filePath(root) + " cannot be read");
    }
}

WriteResult writeSystemSetting(const std::string& root, std::string_view hash,
    const std::function<void(const std::string&)>& notice)
{
    try {
        return writeSetting(root, hash, notice);
    } catch (...) {
        return failed({"not enough memory", 0});
    }
}

} // namespace password_os
