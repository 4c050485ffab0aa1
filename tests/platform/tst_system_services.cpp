// Tests of the operating-system calls: the logged-in user's name, the file test and starting
// a program (a helper at a path full of blanks and shell characters that leaves a marker).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "about/program_start.h"
#include "platform_test_support.h"
#include "toolkit/user_name.h"

#ifndef _WIN32
#include <cerrno>
#include <pwd.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using platform_test::ScratchFolder;

TEST(LoggedInUserName, IsTheAccountName)
{
    const std::string name = toolkit::loggedInUserName();
#ifdef _WIN32
    EXPECT_FALSE(name.empty());
#else
    const passwd* account = getpwuid(geteuid());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(name, account->pw_name);
#endif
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

#ifndef _WIN32
// A file allowed to run but with no "#!" line is not handed to a shell.
TEST_F(SystemServices, DoesNotRunAScriptWithoutInterpreterThroughAShell)
{
    const fs::path script = scratch.path() / "no interpreter";
    platform_test::writeFile(script, ": > \"$0.started\"\n");
    fs::permissions(script, fs::perms::owner_all, fs::perm_options::add);

    EXPECT_FALSE(starter.startProgram(script.string()));
}

// True once this process has no child left, running or unreaped.
bool noChildLeft()
{
    siginfo_t info {};
    return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
}

TEST_F(SystemServices, LeavesNoZombie)
{
    const fs::path program = makeMarkerProgram("quick");
    ASSERT_TRUE(starter.startProgram(program.string()));
    ASSERT_TRUE(platform_test::waitForFile(program.string() + ".started"));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!noChildLeft() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(noChildLeft());
}
#endif

} // namespace
