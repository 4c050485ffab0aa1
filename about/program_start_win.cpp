// The file test and the program start on Windows: GetFileAttributesA and CreateProcessA.
#include "about/program_start.h"

#include <string_view>

// NOMINMAX and WIN32_LEAN_AND_MEAN come from the build (libstdc++ defines the first too).
#include <windows.h>

namespace about {
namespace {

// A NUL would cut the path short, and a quote cannot be part of a file name.
bool isUsablePath(const std::string& path)
{
    return !path.empty() && path.find_first_of(std::string_view("\0\"", 2)) == std::string::npos;
}

} // namespace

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
