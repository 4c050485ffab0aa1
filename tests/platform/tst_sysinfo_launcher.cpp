// Tests of reading a registry value as text and of the System Information lookup, over a
// registry held in export text and a recorded file test and program start; on POSIX also
// end to end, starting a real script that an export file names.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "about/sysinfo/key_value.h"
#include "about/sysinfo/registry_file.h"
#include "about/sysinfo/sysinfo_launcher.h"
#include "platform_test_support.h"
#include "sysinfo_fakes.h"

namespace {

using namespace std::string_literals;
using about::KeyValueResult;
using about::RegistryFile;
using sysinfo_fakes::FakeFiles;
using sysinfo_fakes::RecordingRegistry;
using sysinfo_fakes::RecordingStarter;

// --- GetKeyValue ---------------------------------------------------------------------

struct KeyValueCase
{
    // Becomes the test's name through the lambda at the instantiation, so it must be unique in the
    // table and hold only letters, digits and underscores.
    const char* label;
    // Pasted unchanged after "v"= in the export text, so a string row carries its own quotes and
    // the other rows their dword: or hex: prefix.
    std::string data; // of the value "v" in the key "SOFTWARE\Test", or "" for no such value
    KeyValueResult result;
    // What the output string must hold after the call, also when nothing was read.
    std::string keyVal;
};

// Put into the output before each call. A row expecting this text shows that the call left the
// output alone, while a row expecting "" shows that it was emptied. It must stay above the table,
// whose rows copy it during initialisation.
const std::string kBefore = "held before";

// The limits lie in neighbouring rows: 1023 characters are read and 1024 are not. One trailing NUL
// at most is dropped, so the bytes 41,00,42,00 give three characters, A, NUL and B; the s suffix
// keeps that inner NUL in the expected text. A dword becomes unsigned decimal, so 0000abcd gives
// 43981.
const KeyValueCase kKeyValueCases[] = {
    {"String", "\"hello\"", KeyValueResult::Read, "hello"},
    {"EmptyString", "\"\"", KeyValueResult::Read, ""},
    {"SizeZeroIsAnError", "hex(1):", KeyValueResult::Error, ""},
    {"String1023Characters", '"' + std::string(1023, 'x') + '"', KeyValueResult::Read,
        std::string(1023, 'x')},
    {"String1024CharactersNotRead", '"' + std::string(1024, 'x') + '"', KeyValueResult::NotRead,
        ""},
    {"StringWithoutTerminatorKeepsLastCharacter", "hex(1):41,42", KeyValueResult::Read, "AB"},
    {"OnlyTheLastNulDropped", "hex(1):41,00,42,00", KeyValueResult::Read, "A\0B"s},
    {"Dword", "dword:0000abcd", KeyValueResult::Read, "43981"},
    {"DwordWithLowBytesZero", "dword:01000000", KeyValueResult::Read, "16777216"},
    {"DwordIsUnsigned", "dword:ffffffff", KeyValueResult::Read, "4294967295"},
    {"OtherTypeLeavesKeyVal", "hex(2):41,00", KeyValueResult::Read, kBefore},
    {"BinaryLeavesKeyVal", "hex:01,02", KeyValueResult::Read, kBefore},
    {"MissingValue", "", KeyValueResult::NotRead, ""},
};

class GetKeyValueCases : public testing::TestWithParam<KeyValueCase>
{
};

TEST_P(GetKeyValueCases, Reads)
{
    const KeyValueCase& expected = GetParam();
    // The key is present in every row and only the value line is left out for empty data, so
    // MissingValue tests an absent value in an existing key.
    RecordingRegistry registry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n"
        + (expected.data.empty() ? "" : "\"v\"=" + expected.data + "\n"));
    std::string keyVal = kBefore;

    EXPECT_EQ(about::GetKeyValue(registry, about::kHkeyLocalMachine, "SOFTWARE\\Test", "v", keyVal),
        expected.result);
    EXPECT_EQ(keyVal, expected.keyVal);
    // Checked for every row, so the paths that end in Error or NotRead must close the key too.
    EXPECT_EQ(registry.openKeys, 0) << "the key was not closed";
}

INSTANTIATE_TEST_SUITE_P(Table, GetKeyValueCases, testing::ValuesIn(kKeyValueCases),
    [](const auto& info) { return std::string(info.param.label); });

// With no key at all the result is the same as for a missing value: NotRead, and the earlier text
// is gone.
TEST(GetKeyValue, MissingKeyEmptiesKeyVal)
{
    RecordingRegistry registry("");
    std::string keyVal = kBefore;
    EXPECT_EQ(about::GetKeyValue(registry, about::kHkeyLocalMachine, "SOFTWARE\\Test", "v", keyVal),
        KeyValueResult::NotRead);
    EXPECT_EQ(keyVal, "");
}

// --- StartSysInfo --------------------------------------------------------------------

const std::string kFirstKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
// Unlike the first key, whose PATH value is the whole program path, this one's MSINFO value is
// only a folder, to which the lookup adds "\MSINFO32.EXE".
const std::string kSecondKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
const std::string kTool = "C:\\Tools\\msinfo32.exe";
// The folder in kSecond, C:\Shared, joined with the program's file name.
const std::string kFolderTool = "C:\\Shared\\MSINFO32.EXE";
// Four backslashes in the literal are two in the export text and one in the value read, which is
// then equal to kTool.
const std::string kFirst = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared "
                           "Tools\\MSINFO]\n\"PATH\"=\"C:\\\\Tools\\\\msinfo32.exe\"\n";
const std::string kSecond = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools "
                            "Location]\n\"MSINFO\"=\"C:\\\\Shared\"\n";

struct LauncherCase
{
    const char* label;
    std::string registry;
    std::set<std::string> programs; // files that exist and start
    // Makes the starter fail even for a program listed above.
    bool startFails;
    bool started;
    // Keys in the order they were asked for, including ones the registry lacks: NeitherLocation
    // has an empty registry and still expects both.
    std::vector<std::string> opened;
    // Paths handed to the starter, whether or not they started.
    std::vector<std::string> attempts;
};

// The second location is tried only when the first gives NotRead: no key, no value, or a text too
// long. A size of zero, a value of another type or a failed start ends the lookup there. The first
// path goes to the starter without a file test, so a missing kTool still appears in the attempts;
// the second is tested first, so a folder without the program leaves them empty.
const LauncherCase kLauncherCases[] = {
    {"FirstLocationStartsAndSecondIsNotRead", kFirst + kSecond, {kTool, kFolderTool}, false, true,
        {kFirstKey}, {kTool}},
    {"FirstMissingSecondFolderHoldsTheProgram", kSecond, {kFolderTool}, false, true,
        {kFirstKey, kSecondKey}, {kFolderTool}},
    {"FirstKeyWithoutPathValue",
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n" + kSecond,
        {kFolderTool}, false, true, {kFirstKey, kSecondKey}, {kFolderTool}},
    {"SecondFolderLacksTheProgram", kSecond, {}, false, false, {kFirstKey, kSecondKey}, {}},
    {"NeitherLocation", "", {kTool, kFolderTool}, false, false, {kFirstKey, kSecondKey}, {}},
    {"FirstNamesMissingProgramAndSecondIsNotTried", kFirst + kSecond, {kFolderTool}, false, false,
        {kFirstKey}, {kTool}},
    {"FirstFailsToStart", kFirst + kSecond, {kTool, kFolderTool}, true, false, {kFirstKey},
        {kTool}},
    {"SecondFailsToStart", kSecond, {kFolderTool}, true, false, {kFirstKey, kSecondKey},
        {kFolderTool}},
    {"FirstOfSizeZeroAndSecondIsNotTried",
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n\"PATH\"=hex(1):\n"
            + kSecond,
        {kFolderTool}, false, false, {kFirstKey}, {}},
    // Were the error ignored, the empty folder would give "\MSINFO32.EXE", which exists here.
    {"SecondOfSizeZero",
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\n\"MSINFO\"=hex(1):\n",
        {"\\MSINFO32.EXE"}, false, false, {kFirstKey, kSecondKey}, {}},
    {"FirstTooLongSoSecondIsTried",
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n\"PATH\"=\""
            + std::string(1024, 'x') + "\"\n" + kSecond,
        {kFolderTool}, false, true, {kFirstKey, kSecondKey}, {kFolderTool}},
    // A value of another type is read but names nothing to start.
    {"FirstOfBinaryTypeStartsNothing",
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n\"PATH\"=hex:43,3a\n"
            + kSecond,
        {kFolderTool}, false, false, {kFirstKey}, {""}},
};

class StartSysInfoCases : public testing::TestWithParam<LauncherCase>
{
};

TEST_P(StartSysInfoCases, Starts)
{
    const LauncherCase& expected = GetParam();
    RecordingRegistry registry(expected.registry);
    FakeFiles files;
    // The file test and the starter share one set, so a program that exists also starts unless
    // startFails is set.
    files.files = expected.programs;
    RecordingStarter starter;
    starter.programs = expected.programs;
    starter.failing = expected.startFails;

    EXPECT_EQ(about::StartSysInfo(registry, files, starter), expected.started);
    // Compares whole lists, so an extra look at the second key fails the row even when the result
    // is right.
    EXPECT_EQ(registry.opened, expected.opened);
    EXPECT_EQ(starter.attempts, expected.attempts);
    EXPECT_EQ(registry.openKeys, 0) << "a key was not closed";
}

INSTANTIATE_TEST_SUITE_P(Table, StartSysInfoCases, testing::ValuesIn(kLauncherCases),
    [](const auto& info) { return std::string(info.param.label); });

#ifndef _WIN32
// --- End to end: a real export file naming a real script -------------------------------

// Backslashes doubled, quotes escaped, as a path is written in an export file.
std::string exportText(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        // The escape goes in before the character itself: C:\a becomes "C:\\a", with the outer
        // quotes added at the end.
        if (c == '\\' || c == '"')
            escaped += '\\';
        escaped += c;
    }
    return '"' + escaped + '"';
}

class StartSysInfoEndToEnd : public testing::Test
{
protected:
    // Starts what the export file in the scratch folder names.
    bool startSysInfo(const std::string& sections)
    {
        const auto file = scratch.path() / "registry.reg";
        // The file must be written before the registry object is made from it.
        platform_test::writeFile(file, "Windows Registry Editor Version 5.00\n\n" + sections);
        RegistryFile registry(file, about::FileTrust::ownFolder(scratch.path().string()));
        const about::SystemFileTest files;
        about::SystemProgramStarter starter;
        return about::StartSysInfo(registry, files, starter);
    }

    // Each test gets a new fixture and so its own folder, which keeps one test's marker files from
    // satisfying another.
    platform_test::ScratchFolder scratch;
};

TEST_F(StartSysInfoEndToEnd, StartsTheProgramTheFirstLocationNames)
{
    // The blank in the name shows that the path is started whole and not split into words.
    const auto tool = scratch.path() / "system information";
    // The script creates an empty file named after its own path, which is the proof that it ran.
    platform_test::writeScript(tool, ": > \"$0.started\"\n");

    ASSERT_TRUE(startSysInfo(
        "[HKEY_LOCAL_MACHINE\\" + kFirstKey + "]\n\"PATH\"=" + exportText(tool.string()) + "\n"));
    // The script runs as a separate process, so its marker may appear only after the start has
    // returned.
    EXPECT_TRUE(platform_test::waitForFile(tool.string() + ".started"));
}

// The folder and "\MSINFO32.EXE" join with a backslash, which is a folder separator here.
TEST_F(StartSysInfoEndToEnd, StartsTheProgramFileInTheSecondLocationsFolder)
{
    const auto tool = scratch.path() / "MSINFO32.EXE";
    platform_test::writeScript(tool, ": > \"$0.started\"\n");

    // The first key is absent from this file, which sends the lookup on to the second.
    ASSERT_TRUE(startSysInfo("[HKEY_LOCAL_MACHINE\\" + kSecondKey
        + "]\n\"MSINFO\"=" + exportText(scratch.path().string()) + "\n"));
    EXPECT_TRUE(platform_test::waitForFile(tool.string() + ".started"));
}

// A value written for Windows is a relative path here: a program planted under it in the
// current folder ran, as root, when System Info was pressed. Now it counts as not found.
TEST_F(StartSysInfoEndToEnd, RelativePathIsUnavailable)
{
    // "C:" is an ordinary folder name here, so C:\Tools\msinfo32.exe, with its backslashes taken
    // as separators, would lead to the planted script from the scratch folder.
    std::filesystem::create_directories(scratch.path() / "C:" / "Tools");
    const auto planted = scratch.path() / "C:" / "Tools" / "msinfo32.exe";
    platform_test::writeScript(planted, ": > \"$0.started\"\n");
    std::filesystem::create_directories(scratch.path() / "C:" / "Shared");
    platform_test::writeScript(
        scratch.path() / "C:" / "Shared" / "MSINFO32.EXE", ": > \"$0.started\"\n");
    // The current folder belongs to the whole process, so it is put back before any expectation is
    // checked and before the scratch folder goes away.
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(scratch.path());
    const bool first = startSysInfo(kFirst);
    const bool second = startSysInfo(kSecond);
    std::filesystem::current_path(before);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    // That nothing ran can only be shown by waiting, so a passing run spends the full 300 ms here.
    EXPECT_FALSE(
        platform_test::waitForFile(planted.string() + ".started", std::chrono::milliseconds(300)));
}

TEST_F(StartSysInfoEndToEnd, MissingProgramIsUnavailable)
{
    // The path is absolute, so it is the absent file that makes this fail, not the rule on
    // relative paths.
    EXPECT_FALSE(startSysInfo("[HKEY_LOCAL_MACHINE\\" + kFirstKey
        + "]\n\"PATH\"=" + exportText((scratch.path() / "missing").string()) + "\n"));
}
#endif

} // namespace
