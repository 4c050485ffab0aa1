// The file test and the program start on Windows: GetFileAttributesA and CreateProcessA.
#include "about/sysinfo/program_start.h"

#include <string_view>

// NOMINMAX and WIN32_LEAN_AND_MEAN come from the build (libstdc++ defines the first too).
#include <windows.h>

namespace about {
namespace {

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// A NUL would cut the path short, a quote cannot be part of a file name, and a relative path
// would depend on the current folder (or, drive-relative, on the drive's).
bool isUsablePath(const std::string& path)
{
    return path.find_first_of(std::string_view("\0\"", 2)) == std::string::npos
        && isAbsolutePath(path);
}

} // namespace

bool isAbsolutePath(const std::string& path)
{
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // "C:\..." (not "C:tool.exe", relative to the drive's current folder), or "\\server\share\..."
    // and "\\?\C:\..." (not "\tool.exe", relative to the current drive).
    if (path.size() >= 3 && letter(path[0]) && path[1] == ':' && isSeparator(path[2]))
        return true;
    return path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1])
        && !isSeparator(path[2]);
}

bool SystemFileTest::fileExists(const std::string& path) const
{
    if (!isUsablePath(path))
        return false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool SystemProgramStarter::startProgram(const std::string& path)
{
    if (!isUsablePath(path))
        return false;
    // The application name fixes the file; the quoted command line gives it the same path
    // as its first argument, blanks included.
    std::string commandLine = '"' + path + '"';
    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process {};
    if (!CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
            nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

} // namespace about
