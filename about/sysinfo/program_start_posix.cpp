// The file test and the program start on POSIX systems: stat and posix_spawn.
#include "about/sysinfo/program_start.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace about {
namespace {

std::string nativePath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Empty, cut short by a NUL, or relative: no such file.
bool isUsablePath(const std::string& path)
{
    return path.find('\0') == std::string::npos && isAbsolutePath(path);
}

// The child is ours to reap; a thread waits for it so that it leaves no zombie behind.
void reapWhenDone(pid_t child)
{
    try {
        std::thread([child] {
            while (waitpid(child, nullptr, 0) == -1 && errno == EINTR) { }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the child stays a zombie until this program ends.
    }
}

class SpawnSettings
{
public:
    SpawnSettings()
    {
        posix_spawnattr_init(&attributes);
        // Its own process group, so that Ctrl+C in this program's terminal spares it;
        // no blocked and no ignored signals, whatever this program has set for itself.
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(
            &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        // It does not read this program's terminal.
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    ~SpawnSettings()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    posix_spawnattr_t attributes {};
    posix_spawn_file_actions_t actions {};
};

} // namespace

bool isAbsolutePath(const std::string& path)
{
    return !path.empty() && (path.front() == '/' || path.front() == '\\');
}

bool SystemFileTest::fileExists(const std::string& path) const
{
    if (!isUsablePath(path))
        return false;
    struct stat status = {};
    return stat(nativePath(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool SystemProgramStarter::startProgram(const std::string& path)
{
    if (!isUsablePath(path))
        return false;
    std::string file = nativePath(path);
    char* arguments[] = {file.data(), nullptr};
    const SpawnSettings settings;
    pid_t child = 0;
    // posix_spawn, not posix_spawnp: no search path, and no shell for a file that is not a
    // program. glibc and musl report a failed exec (missing file, no execute permission,
    // not a program) here, as the call's result.
    if (posix_spawn(
            &child, file.c_str(), &settings.actions, &settings.attributes, arguments, environ)
        != 0)
        return false;
    reapWhenDone(child);
    return true;
}

} // namespace about
