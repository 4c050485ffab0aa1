// Tests of the operating-system calls: the logged-in user's name, the file test and starting
// a program (a helper at a path full of blanks and shell characters that leaves a marker).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "about/sysinfo/program_start.h"
#include "base/user_name.h"
#include "platform_test_support.h"

#ifndef _WIN32
#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using platform_test::ScratchFolder;

// The account name as another program tells it: `id -un` (POSIX), or the USERNAME that
// Windows sets for the session.
std::string accountNameFromTheSystem()
{
#ifdef _WIN32
    const char* name = std::getenv("USERNAME");
    return name != nullptr ? name : "";
#else
    std::string name;
    // NOLINTNEXTLINE(cert-env33-c): a fixed command, the point being another program's answer
    if (FILE* id = popen("id -un", "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, id) != nullptr)
            name += buffer;
        pclose(id);
    }
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
#endif
}

TEST(LoggedInUserName, IsTheAccountName)
{
    const std::string expected = accountNameFromTheSystem();
    ASSERT_FALSE(expected.empty()) << "the system named no account";
    const std::string name = toolkit::loggedInUserName();
    EXPECT_EQ(name, expected);
    EXPECT_EQ(name.find('\0'), std::string::npos) << "the terminator was kept";
}

class SystemServices : public testing::Test
{
protected:
    // A program that, when started, writes "<its own path>.started".
    fs::path makeMarkerProgram(const std::string& name)
    {
        const fs::path program = scratch.path() / name;
#ifdef _WIN32
        fs::copy_file(START_MARKER_HELPER, program);
#else
        platform_test::writeScript(program, ": > \"$0.started\"\n");
#endif
        return program;
    }

    // True once every program started so far has ended, so any marker it would leave is there.
    // On POSIX: this process has no child left. On Windows a program started last leaves its
    // marker, which the ones before it had as much time to leave.
    bool everyStartedProgramEnded();

    ScratchFolder scratch;
    about::SystemFileTest files;
    about::SystemProgramStarter starter;
};

TEST_F(SystemServices, FileTest)
{
    platform_test::writeFile(scratch.path() / "file.txt", "x");
    fs::create_directory(scratch.path() / "folder");

    EXPECT_TRUE(files.fileExists((scratch.path() / "file.txt").string()));
    EXPECT_FALSE(files.fileExists((scratch.path() / "missing.txt").string()));
    EXPECT_FALSE(files.fileExists((scratch.path() / "folder").string()));
    EXPECT_FALSE(files.fileExists(""));
    // The registry's paths use backslashes, whatever the system.
    EXPECT_TRUE(files.fileExists(scratch.path().string() + "\\file.txt"));
}

TEST_F(SystemServices, StartsExactlyThatProgram)
{
    const fs::path program = makeMarkerProgram("marker program (1) & more.exe");

    ASSERT_TRUE(starter.startProgram(program.string()));
    EXPECT_TRUE(platform_test::waitForFile(program.string() + ".started"));
}

TEST_F(SystemServices, StartsByBackslashPath)
{
    const fs::path program = makeMarkerProgram("marker.exe");

    ASSERT_TRUE(starter.startProgram(scratch.path().string() + "\\marker.exe"));
    EXPECT_TRUE(platform_test::waitForFile(program.string() + ".started"));
}

TEST_F(SystemServices, FailsToStartWhatIsNoProgram)
{
    platform_test::writeFile(scratch.path() / "text.exe", "not a program\n");
    fs::create_directory(scratch.path() / "folder.exe");

    EXPECT_FALSE(starter.startProgram((scratch.path() / "missing.exe").string()));
    EXPECT_FALSE(starter.startProgram((scratch.path() / "no folder" / "missing.exe").string()));
    EXPECT_FALSE(starter.startProgram((scratch.path() / "folder.exe").string()));
    EXPECT_FALSE(starter.startProgram((scratch.path() / "text.exe").string()));
    EXPECT_FALSE(starter.startProgram(""));
}

// Only an absolute path names a file: a relative one would be resolved against whatever the
// current folder is, where a planted program then ran (as root) when System Info was pressed.
struct PathCase
{
    const char* label;
    std::string path;
    bool absolute;
};

const PathCase kPaths[] = {
    {"Empty", "", false},
    {"BareName", "msinfo32.exe", false},
    {"RelativeFolders", "Tools\\msinfo32.exe", false},
    {"DotRelative", ".\\msinfo32.exe", false},
#ifdef _WIN32
    {"DriveAbsolute", "C:\\Program Files\\msinfo32.exe", true},
    {"DriveAbsoluteWithSlash", "C:/Tools/msinfo32.exe", true},
    {"DriveRelative", "C:msinfo32.exe", false},
    {"RootOfTheCurrentDrive", "\\Tools\\msinfo32.exe", false},
    {"Unc", "\\\\server\\share\\msinfo32.exe", true},
    {"LongPath", "\\\\?\\C:\\Tools\\msinfo32.exe", true},
    {"DriveLetterOnly", "C:", false},
#else
    {"Absolute", "/usr/bin/msinfo32", true},
    {"BackslashAbsolute", "\\usr\\bin\\msinfo32", true},
    // A registry value written for Windows is no absolute path here.
    {"WindowsDrivePath", "C:\\Program Files\\Common Files\\msinfo32.exe", false},
#endif
};

class AbsolutePaths : public testing::TestWithParam<PathCase>
{
};

TEST_P(AbsolutePaths, AreTheOnlyOnesTaken)
{
    EXPECT_EQ(about::isAbsolutePath(GetParam().path), GetParam().absolute);
}

INSTANTIATE_TEST_SUITE_P(Table, AbsolutePaths, testing::ValuesIn(kPaths),
    [](const auto& info) { return std::string(info.param.label); });

#ifndef _WIN32
// True once this process has no child left, running or unreaped.
bool noChildLeft()
{
    siginfo_t info {};
    return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
}

bool SystemServices::everyStartedProgramEnded()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!noChildLeft() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return noChildLeft();
}
#else
bool SystemServices::everyStartedProgramEnded()
{
    const fs::path last = makeMarkerProgram("started last.exe");
    return starter.startProgram(last.string())
        && platform_test::waitForFile(last.string() + ".started");
}
#endif

// A program planted in the current folder under the registry's relative path is neither
// found nor started.
TEST_F(SystemServices, RelativePathsNameNothing)
{
    const fs::path before = fs::current_path();
#ifdef _WIN32
    const std::string relative = "Tools\\msinfo32.exe";
    fs::create_directory(scratch.path() / "Tools");
    const fs::path planted = makeMarkerProgram("Tools\\msinfo32.exe");
    const std::vector<std::string> paths {relative, "C:" + relative, ".\\" + relative};
#else
    // "C:\Program Files\Tool\msinfo32.exe" as it becomes here: C:/Program Files/Tool/...
    fs::create_directories(scratch.path() / "C:" / "Program Files" / "Tool");
    const fs::path planted = makeMarkerProgram("C:/Program Files/Tool/msinfo32.exe");
    const std::vector<std::string> paths {"C:\\Program Files\\Tool\\msinfo32.exe",
        "C:/Program Files/Tool/msinfo32.exe", "./C:/Program Files/Tool/msinfo32.exe"};
#endif
    fs::current_path(scratch.path());
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(files.fileExists(path));
        EXPECT_FALSE(starter.startProgram(path));
    }
    fs::current_path(before);
    ASSERT_TRUE(everyStartedProgramEnded());
    EXPECT_FALSE(fs::exists(planted.string() + ".started"));
    // The same file by its absolute path is found.
    EXPECT_TRUE(files.fileExists(planted.string()));
}

#ifndef _WIN32
// A file allowed to run but with no "#!" line is not handed to a shell.
TEST_F(SystemServices, DoesNotRunAScriptWithoutInterpreterThroughAShell)
{
    const fs::path script = scratch.path() / "no interpreter";
    platform_test::writeFile(script, ": > \"$0.started\"\n");
    fs::permissions(script, fs::perms::owner_all, fs::perm_options::add);

    EXPECT_FALSE(starter.startProgram(script.string()));
}

TEST_F(SystemServices, LeavesNoZombie)
{
    const fs::path program = makeMarkerProgram("quick");
    ASSERT_TRUE(starter.startProgram(program.string()));
    ASSERT_TRUE(platform_test::waitForFile(program.string() + ".started"));

    EXPECT_TRUE(everyStartedProgramEnded());
}
#endif

} // namespace
