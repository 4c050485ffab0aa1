// Testing that a file exists and starting a program as a separate process.
#pragma once

#include <string>

namespace about {

class FileTest
{
public:
    virtual ~FileTest() = default;
    // True when `path` names a file (not a folder).
    virtual bool fileExists(const std::string& path) const = 0;
};

class ProgramStarter
{
public:
    virtual ~ProgramStarter() = default;
    // Starts the program file `path`, with no arguments, in a normal window that receives
    // the focus, and does not wait for it. False when it could not be started.
    virtual bool startProgram(const std::string& path) = 0;
};

// True for a path that names a file from the root of the file system: "/..." outside Windows
// (where a backslash counts as a slash), "X:\..." or "\\server\share\..." on Windows. A
// relative path ("tool.exe", "C:tool.exe", "\tool.exe", or "C:\..." outside Windows) would name
// a file in whatever the current folder is, so only absolute ones are tested or started.
bool isAbsolutePath(const std::string& path);

// The operating system's. Outside Windows a backslash in a path is the folder separator,
// so that the paths the registry gives work there too. A path that is not absolute names no
// file, and starts nothing.
class SystemFileTest final : public FileTest
{
public:
    bool fileExists(const std::string& path) const override;
};

class SystemProgramStarter final : public ProgramStarter
{
public:
    // Never through a shell: a path with blanks or shell characters starts exactly that file.
    bool startProgram(const std::string& path) override;
};

} // namespace about
