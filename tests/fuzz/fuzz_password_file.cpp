// Fuzz target: whatever is at the place of the administrator's password setting, the shipped
// password "v" is accepted only when no file exists. The input's first byte picks what is
// there (nothing, a file, a folder, a FIFO, links of several kinds, ...), the rest is the
// file's contents where there is one. Each input is made for real in a scratch settings folder
// and checked through password::check, the sign-in's own call; a check that blocks (on a FIFO,
// say) is caught by the fuzzer's timeout.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fuzz_check.h"
#include "startup/password_setting.h"

namespace {

enum class Place : std::uint8_t {
    Nothing, // no vilkotti folder
    EmptyFolder, // the folder, no file
    File,
    UnreadableFile,
    Folder,
    Fifo,
    SymlinkLoop,
    DanglingLink,
    LinkToFile,
    FolderLinkToFolderWithFile,
    FolderIsAFile,
    LinkToDevice,
    SettingsFolderIsAFile,
    Count,
};

// The scratch settings folder, made once, removed when the process ends normally. Kept in a
// plain array, which no destructor takes away before the exit handler runs.
char scratchPath[] = "/tmp/fuzz_password_file-XXXXXX";

void removeScratch()
{
    QDir(QString::fromLocal8Bit(scratchPath)).removeRecursively();
}

std::string scratch()
{
    static const bool made = [] {
        if (!mkdtemp(scratchPath))
            std::abort();
        std::atexit(removeScratch);
        return true;
    }();
    (void)made;
    return scratchPath;
}

void writeBytes(const std::string& path, const QByteArray& contents, mode_t mode)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(::write(fd, contents.constData(), size_t(contents.size())) == contents.size());
    FUZZ_CHECK(::fchmod(fd, mode) == 0 && ::close(fd) == 0);
}

// Makes `place` below a fresh settings folder and returns the folder.
std::string make(Place place, const QByteArray& contents)
{
    QDir(QString::fromLocal8Bit(scratch().c_str())).removeRecursively();
    FUZZ_CHECK(::mkdir(scratch().c_str(), 0755) == 0);
    const std::string root = scratch() + "/settings";
    const std::string other = scratch() + "/other";
    const std::string folder = root + "/vilkotti";
    const std::string file = folder + "/vilkotti.conf";
    if (place == Place::SettingsFolderIsAFile) {
        writeBytes(root, contents, 0644);
        return root;
    }
    FUZZ_CHECK(::mkdir(root.c_str(), 0755) == 0 && ::mkdir(other.c_str(), 0755) == 0);
    if (place == Place::Nothing)
        return root;
    if (place == Place::FolderIsAFile) {
        writeBytes(folder, contents, 0644);
        return root;
    }
    if (place == Place::FolderLinkToFolderWithFile) {
        writeBytes(other + "/vilkotti.conf", contents, 0644);
        FUZZ_CHECK(::symlink(other.c_str(), folder.c_str()) == 0);
        return root;
    }
    FUZZ_CHECK(::mkdir(folder.c_str(), 0755) == 0);
    switch (place) {
    case Place::EmptyFolder:
        break;
    case Place::File:
        writeBytes(file, contents, 0644);
        break;
    case Place::UnreadableFile:
        writeBytes(file, contents, 0);
        break;
    case Place::Folder:
        FUZZ_CHECK(::mkdir(file.c_str(), 0755) == 0);
        break;
    case Place::Fifo:
        FUZZ_CHECK(::mkfifo(file.c_str(), 0644) == 0);
        break;
    case Place::SymlinkLoop:
        FUZZ_CHECK(::symlink("vilkotti.conf", file.c_str()) == 0);
        break;
    case Place::DanglingLink:
        FUZZ_CHECK(::symlink((other + "/none").c_str(), file.c_str()) == 0);
        break;
    case Place::LinkToFile:
        writeBytes(other + "/real.conf", contents, 0644);
        FUZZ_CHECK(::symlink((other + "/real.conf").c_str(), file.c_str()) == 0);
        break;
    case Place::LinkToDevice:
        FUZZ_CHECK(::symlink("/dev/zero", file.c_str()) == 0);
        break;
    default:
        std::abort();
    }
    return root;
}

bool isHashCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$'
        || c == '=' || c == ',' || c == '+' || c == '/';
}

// True when the contents spell, anywhere, a hash that "v" verifies against: an administrator
// may have chosen "v". (The seeds hold no such hash, and the fuzzer cannot make one.)
bool holdsAHashOfV(const QByteArray& contents)
{
    const char* const start = "$argon2id$";
    for (qsizetype at = contents.indexOf(start); at >= 0; at = contents.indexOf(start, at + 1)) {
        qsizetype end = at;
        while (end < contents.size() && isHashCharacter(contents[end]))
            ++end;
        if (password::verify(contents.mid(at, end - at), QStringLiteral("v"))
            == password::Verdict::Correct)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto place = Place(data[0] % std::uint8_t(Place::Count));
    const QByteArray contents(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    // The scratch folder is the fuzzer's own: it trusts itself there.
    password::setSystemSettingPlace(password_os::testPlace(make(place, contents), scratch()));

    const password::Verdict verdict = password::check(QStringLiteral("v"));
    const bool noFile = place == Place::Nothing || place == Place::EmptyFolder;
    if (noFile) {
        FUZZ_CHECK(verdict == password::Verdict::Correct); // the shipped default
        return 0;
    }
    // "v" is accepted only when no file exists.
    if (verdict == password::Verdict::Correct)
        FUZZ_CHECK(
            (place == Place::File || place == Place::UnreadableFile) && holdsAHashOfV(contents));
    // Anything but a regular file, and any link, is damage.
    if (place != Place::File && place != Place::UnreadableFile)
        FUZZ_CHECK(verdict == password::Verdict::SettingDamaged);
    return 0;
}
