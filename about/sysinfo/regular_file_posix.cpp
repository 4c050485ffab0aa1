// Reading a regular file on POSIX systems, and who could have written it: stat first, so that no
// device is opened at all, then open(2) with O_NONBLOCK (a FIFO put there meanwhile cannot block)
// and fstat on the descriptor.
#include "about/sysinfo/regular_file.h"

#include "base/file_descriptor.h"
#include "base/trusted_path.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace about {

FileTrust FileTrust::ownFolder(const std::string& folder)
{
    return FileTrust {unsigned(::geteuid()), folder};
}

std::string untrustedFile(const std::filesystem::path& file, const FileTrust& trust)
{
    const std::string path = std::filesystem::absolute(file).lexically_normal().string();
    const vilkotti::PathTrust checked = vilkotti::checkPathTrust(path,
        vilkotti::TrustRule {trust.trustedOwner, trust.checkedFrom, "the registry file", true});
    return checked.reason;
}

std::optional<std::string> readRegularFile(const std::filesystem::path& file, std::size_t maxBytes)
{
    struct stat info = {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const vilkotti::FileDescriptor opened(
        ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!opened.valid())
        return std::nullopt;
    const int fd = opened.get();
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0
        || static_cast<unsigned long long>(info.st_size) > maxBytes)
        return std::nullopt;

    // The size may change while it is read: at most one byte past the limit is read.
    std::string contents(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t size = 0;
    while (true) {
        if (size == contents.size()) {
            if (size > maxBytes)
                return std::nullopt;
            contents.resize(std::min(maxBytes + 1, 2 * size));
        }
        const ssize_t got = ::read(fd, contents.data() + size, contents.size() - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    if (size > maxBytes)
        return std::nullopt;
    contents.resize(size);
    return contents;
}

} // namespace about
