// The two registry lookups for the System Information tool, in their fixed order.
#include "about/sysinfo/sysinfo_launcher.h"

#include <string>

#include "about/sysinfo/key_value.h"

namespace about {

// Tries two registry locations in turn: only a NotRead result from the first lets control reach
// the second, and a failed start is final.
bool StartSysInfo(Registry& registry, const FileTest& files, ProgramStarter& starter)
{
    std::string path;
    switch (GetKeyValue(registry, kHkeyLocalMachine, std::string(kSysInfoPathKey),
        std::string(kSysInfoPathValue), path)) {
    case KeyValueResult::Read:
        // The path goes to the starter as read, without the fileExists test used below.
        return starter.startProgram(path);
    case KeyValueResult::Error:
        return false;
    case KeyValueResult::NotRead:
        break;
    }

    std::string folder;
    if (GetKeyValue(registry, kHkeyLocalMachine, std::string(kSysInfoFolderKey),
            std::string(kSysInfoFolderValue), folder)
        != KeyValueResult::Read)
        return false;
    // The constant brings its own backslash: "C:\Tools" becomes "C:\Tools\MSINFO32.EXE".
    const std::string program = folder + std::string(kSysInfoProgramFile);
    return files.fileExists(program) && starter.startProgram(program);
}

} // namespace about
