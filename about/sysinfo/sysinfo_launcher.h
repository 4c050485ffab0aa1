// Finding the System Information tool through the registry and starting it.
#pragma once

#include <string_view>

#include "about/sysinfo/program_start.h"
#include "about/sysinfo/registry.h"

namespace about {

// What the About box says when StartSysInfo started nothing.
inline constexpr std::string_view kSysInfoUnavailableMessage
    = "System Information Is Unavailable At This Time";

// The tool's full path, or else the folder that holds its program file.
inline constexpr std::string_view kSysInfoPathKey = R"(SOFTWARE\Microsoft\Shared Tools\MSINFO)";
inline constexpr std::string_view kSysInfoPathValue = "PATH";
inline constexpr std::string_view kSysInfoFolderKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
inline constexpr std::string_view kSysInfoFolderValue = "MSINFO";
inline constexpr std::string_view kSysInfoProgramFile = "\\MSINFO32.EXE";

// Starts the program named by the first location, or else the program file in the folder
// named by the second. True when a program was started. A value that cannot be taken or a
// program that does not start ends the search at once: the second location is then not read.
bool StartSysInfo(Registry& registry, const FileTest& files, ProgramStarter& starter);

} // namespace about
