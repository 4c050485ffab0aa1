// Reading a regular file on Windows: CreateFileW, which opens no folder, then GetFileType on the
// handle, so that a pipe, a console or another device is refused before anything is read.
#include "about/sysinfo/regular_file.h"

#include <algorithm>

// NOMINMAX and WIN32_LEAN_AND_MEAN come from the build (libstdc++ defines the first too).
#include <windows.h>

namespace about {

FileTrust FileTrust::ownFolder(const std::string& folder)
{
    return FileTrust {0, folder};
}

std::string untrustedFile(const std::filesystem::path& /*file*/, const FileTrust& /*trust*/)
{
    return {};
}

std::optional<std::string> readRegularFile(const std::filesystem::path& file, std::size_t maxBytes)
{
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::nullopt;
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    struct Closer
    {
        HANDLE handle;
        ~Closer() { CloseHandle(handle); }
    } closer {handle};
    BY_HANDLE_FILE_INFORMATION info {};
    LARGE_INTEGER length {};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
        || !GetFileSizeEx(handle, &length) || length.QuadPart < 0
        || static_cast<unsigned long long>(length.QuadPart) > maxBytes)
        return std::nullopt;

    std::string contents(static_cast<std::size_t>(length.QuadPart) + 1, '\0');
    std::size_t size = 0;
    while (true) {
        if (size == contents.size()) {
            if (size > maxBytes)
                return std::nullopt;
            contents.resize(std::min(maxBytes + 1, 2 * size));
        }
        const DWORD wanted
            = static_cast<DWORD>(std::min<std::size_t>(contents.size() - size, 1 << 20));
        DWORD got = 0;
        if (!ReadFile(handle, contents.data() + size, wanted, &got, nullptr))
            return std::nullopt;
        if (got == 0)
            break;
        size += got;
    }
    if (size > maxBytes)
        return std::nullopt;
    contents.resize(size);
    return contents;
}

} // namespace about
