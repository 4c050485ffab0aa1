// Tests of the registry: one table of cases that the export file reader and, on Windows, the
// Win32 registry (seeded from the same file) must answer alike, then the file format itself.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "about/sysinfo/registry.h"
#include "about/sysinfo/registry_file.h"
#include "allocation_count.h"
#include "platform_test_support.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using namespace std::string_literals;
using about::kErrorFileNotFound;
using about::kErrorMoreData;
using about::kErrorSuccess;
using about::kHkeyLocalMachine;
using about::Registry;
using about::RegistryFile;
using about::RegistryStatus;

// What one read with a 1024-byte buffer gave.
struct ValueRead
{
    // When the open fails, the query fields keep these defaults, so queryStatus reads as success
    // though no query ran. Look at openStatus first.
    RegistryStatus openStatus = kErrorSuccess;
    RegistryStatus queryStatus = kErrorSuccess;
    std::uint32_t type = 0;
    // Holds the buffer's capacity going into the query and the value's size coming out. With
    // kErrorMoreData it is the size needed, which may be more than the buffer: 1025 for a string
    // of 1024 characters.
    std::uint32_t size = 0;
    std::string data; // the bytes, when the query succeeded
};

// Opens the key under HKEY_LOCAL_MACHINE, queries one value and closes the key again, so no call
// leaves a key open. The tests that change a file between two calls depend on this, as
// RegistryFile reads its file anew only while no key is open.
ValueRead readValue(Registry& registry, const std::string& keyPath, const std::string& name)
{
    ValueRead read;
    Registry::Key key = 0;
    read.openStatus = registry.openKey(kHkeyLocalMachine, keyPath, key);
    // There is no key to close here, as the open gave none.
    if (read.openStatus != kErrorSuccess)
        return read;
    std::array<unsigned char, 1024> buffer {};
    read.size = static_cast<std::uint32_t>(buffer.size());
    read.queryStatus = registry.queryValue(key, name, read.type, buffer.data(), read.size);
    // The bytes are copied on success alone. After kErrorMoreData, read.size can be 1025, and
    // copying that many would run past the 1024-byte array.
    if (read.queryStatus == kErrorSuccess)
        read.data.assign(reinterpret_cast<const char*>(buffer.data()), read.size);
    // EXPECT and not ASSERT, because a googletest ASSERT can only stand in a function that returns
    // void.
    EXPECT_EQ(registry.closeKey(key), kErrorSuccess);
    return read;
}

// --- The shared case table -----------------------------------------------------------

const std::string kCasesKey = "SOFTWARE\\Vilkotti\\RegistryCases";
// Written by the build from registry_cases.reg.in, next to the test program.
const char* const kCasesFile = "registry_cases.reg";

// One row of the shared table: what to look up, and what both backends must answer.
struct RegistryCase
{
    // Ends up in the test's name, so it holds only letters and digits and differs from row to row.
    const char* label;
    std::string key;
    std::string value;
    RegistryStatus openStatus;
    // Not compared when openStatus is an error, since no query is made then; such rows hold 0 here
    // and in the fields below.
    RegistryStatus queryStatus;
    std::uint32_t type;
    // Counts the terminating zero of a string: "hello world" has 11 characters and size 12.
    std::uint32_t size;
    std::string data;
};

// The s suffix on the expected data matters: it keeps the zero bytes that a plain literal would be
// cut at. "one\0two\0\0"s has 9 bytes, two strings with their zeros and the zero that ends the
// list, where the plain literal would give "one". The number is stored lowest byte first, so cd ab
// 00 00 stands for 0xabcd. kCasesKey has to be defined above the table, as the rows copy it when
// the table is initialised.
const RegistryCase kCases[] = {
    {"String", kCasesKey, "Text", kErrorSuccess, kErrorSuccess, about::kRegSz, 12,
        "hello world\0"s},
    {"EmptyString", kCasesKey, "Empty", kErrorSuccess, kErrorSuccess, about::kRegSz, 1, "\0"s},
    {"StringOfSizeZero", kCasesKey, "NoData", kErrorSuccess, kErrorSuccess, about::kRegSz, 0, ""},
    {"String1023Characters", kCasesKey, "Chars1023", kErrorSuccess, kErrorSuccess, about::kRegSz,
        1024, std::string(1023, 'x') + '\0'},
    // Too big for the buffer: the size needed comes back, the data does not.
    {"String1024Characters", kCasesKey, "Chars1024", kErrorSuccess, kErrorMoreData, about::kRegSz,
        1025, ""},
    {"Dword", kCasesKey, "Number", kErrorSuccess, kErrorSuccess, about::kRegDword, 4,
        "\xcd\xab\0\0"s},
    {"EscapedString", kCasesKey, "Escaped", kErrorSuccess, kErrorSuccess, about::kRegSz, 31,
        "C:\\Program Files\\Tool \"quoted\"\0"s},
    {"DefaultValue", kCasesKey, "", kErrorSuccess, kErrorSuccess, about::kRegSz, 18,
        "the default value\0"s},
    {"ExpandableStringNotExpanded", kCasesKey, "Expandable", kErrorSuccess, kErrorSuccess,
        about::kRegExpandSz, 7, "%TEMP%\0"s},
    {"MultiStringOverTwoLines", kCasesKey, "Multi", kErrorSuccess, kErrorSuccess,
        about::kRegMultiSz, 9, "one\0two\0\0"s},
    {"BinaryOverTwoLines", kCasesKey, "Binary", kErrorSuccess, kErrorSuccess, about::kRegBinary, 4,
        "\x01\x02\x03\xff"s},
    {"NamesIgnoreCase", "software\\VILKOTTI\\registrycases", "tEXT", kErrorSuccess, kErrorSuccess,
        about::kRegSz, 12, "hello world\0"s},
    {"MissingValue", kCasesKey, "Missing", kErrorSuccess, kErrorFileNotFound, 0, 0, ""},
    {"MissingKey", "SOFTWARE\\Vilkotti\\NoSuchKey", "Text", kErrorFileNotFound, 0, 0, 0, ""},
    // A parent of a key in the file exists, though the file has no section for it.
    {"ParentKeyHasNoValue", "SOFTWARE\\Vilkotti", "Text", kErrorSuccess, kErrorFileNotFound, 0, 0,
        ""},
};

// A way to get a registry to test. The factory is called inside the test, so each test works on a
// registry of its own with no keys open from another.
struct Backend
{
    const char* name;
    std::function<std::unique_ptr<Registry>()> make;
};

// Gives the export file reader on every platform and adds the live registry on Windows, so the
// same tests run once or twice per row.
std::vector<Backend> backends()
{
    std::vector<Backend> list {
        {"ExportFile",
            [] {
                // The file name is relative and the trusted folder is the current one, so the
                // tests have to be run from the folder that holds registry_cases.reg.
                return std::make_unique<RegistryFile>(kCasesFile,
                    about::FileTrust::ownFolder(std::filesystem::current_path().string()));
            }},
    };
#ifdef _WIN32
    list.push_back({"Win32", [] { return about::makeSystemRegistry(); }});
#endif
    return list;
}

// Takes its parameter from Combine, which pairs each backend with each row of kCases.
class RegistryCases : public testing::TestWithParam<std::tuple<Backend, RegistryCase>>
{
};

TEST_P(RegistryCases, ReadsAsWin32Does)
{
    const auto& [backend, expected] = GetParam();
    const auto registry = backend.make();
    const ValueRead read = readValue(*registry, expected.key, expected.value);

    ASSERT_EQ(read.openStatus, expected.openStatus);
    // The open failed as the row expects, so there is no query result to compare.
    if (read.openStatus != kErrorSuccess)
        return;
    ASSERT_EQ(read.queryStatus, expected.queryStatus);
    // For a missing value only the status is part of the agreement between the backends; what type
    // and size hold afterwards is left open.
    if (read.queryStatus == kErrorFileNotFound)
        return;
    // Type and size are compared for kErrorMoreData as well, since a caller needs the size to get
    // a bigger buffer. The data is compared only after a success.
    EXPECT_EQ(read.type, expected.type);
    EXPECT_EQ(read.size, expected.size);
    if (read.queryStatus == kErrorSuccess) {
        EXPECT_EQ(read.data, expected.data);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RegistryCases,
    testing::Combine(testing::ValuesIn(backends()), testing::ValuesIn(kCases)),
    [](const auto& info) {
        // Gives names such as "ExportFile_String". Googletest wants these unique and made of
        // letters, digits and underscores.
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).label;
    });

// For tests that run once per backend and need no row of the table.
class RegistryBackends : public testing::TestWithParam<Backend>
{
};

// With no buffer, the call reports the size a buffer would need.
TEST_P(RegistryBackends, QueryWithoutBufferGivesTheSize)
{
    const auto registry = GetParam().make();
    Registry::Key key = 0;
    ASSERT_EQ(registry->openKey(kHkeyLocalMachine, kCasesKey, key), kErrorSuccess);
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    // A null buffer makes this a question about the size and succeeds, while the same value read
    // into a buffer that is too small gives kErrorMoreData, as the row String1024Characters shows.
    EXPECT_EQ(registry->queryValue(key, "Chars1024", type, nullptr, size), kErrorSuccess);
    EXPECT_EQ(type, about::kRegSz);
    // 1024 characters and the terminating zero.
    EXPECT_EQ(size, 1025u);
    EXPECT_EQ(registry->closeKey(key), kErrorSuccess);
}

INSTANTIATE_TEST_SUITE_P(Table, RegistryBackends, testing::ValuesIn(backends()),
    [](const auto& info) { return std::string(info.param.name); });

// --- The export file format ----------------------------------------------------------

const std::string kVersion5 = "Windows Registry Editor Version 5.00\n";
// Ends with its line break, so a value line can be appended directly and falls into this section.
const std::string kKeyA = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n";

// ASCII text as a UTF-16 file, the way registry editors export.
std::string asUtf16File(std::string_view ascii)
{
    // The byte order mark of little-endian UTF-16.
    std::string file = "\xff\xfe";
    for (const char c : ascii) {
        file += c;
        // The high byte of each unit, which is zero for ASCII only: 'A' becomes 41 00. Text with
        // other characters would come out wrong, so keep to ASCII here.
        file += '\0';
    }
    return file;
}

// One text in the export format, one lookup in it and the expected answer.
struct FormatCase
{
    const char* label;
    std::string file;
    std::string key;
    std::string value;
    RegistryStatus status; // of the open when it fails, else of the query
    // Type and data are compared only when status is kErrorSuccess; rows that expect an error
    // leave them 0 and empty.
    std::uint32_t type;
    std::string data;
};

// Strings come back in UTF-8 whatever the file uses: in the UTF-16 file, hex(2):41,00,00,00 is "A"
// with its zero and reads as the 2 bytes "A\0". The type in hex(b) is itself hexadecimal, so it
// reads as 11. In the two rows on skipped sections, "w" is looked up in the section before the bad
// line: its values must not be added to the section that was open until then.
const FormatCase kFormatCases[] = {
    {"Regedit4Header", "REGEDIT4\n" + kKeyA + "\"v\"=\"x\"\n", "SOFTWARE\\A", "v", kErrorSuccess,
        about::kRegSz, "x\0"s},
    {"UnknownHeaderHoldsNoKeys", "Windows Registry Editor Version 4.00\n" + kKeyA + "\"v\"=\"x\"\n",
        "SOFTWARE\\A", "v", kErrorFileNotFound, 0, ""},
    {"NoHeaderHoldsNoKeys", kKeyA + "\"v\"=\"x\"\n", "SOFTWARE\\A", "v", kErrorFileNotFound, 0, ""},
    {"CrLfLines",
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\r\n"
        "\"v\"=hex:01,\\\r\n  02\r\n",
        "SOFTWARE\\A", "v", kErrorSuccess, about::kRegBinary, "\x01\x02"s},
    {"Utf16FileWithItsStringsInUtf16",
        asUtf16File(kVersion5 + "[HKEY_LOCAL_MACHINE\\A]\r\n\"v\"=hex(2):41,00,00,00\r\n"), "A",
        "v", kErrorSuccess, about::kRegExpandSz, "A\0"s},
    {"Utf8ByteOrderMark", "\xef\xbb\xbf" + kVersion5 + kKeyA + "\"v\"=\"\xc3\xa9\"\n",
        "SOFTWARE\\A", "v", kErrorSuccess, about::kRegSz, "\xc3\xa9\0"s},
    {"CommentsAndBlanksAroundNames", kVersion5 + "; a comment\n" + kKeyA + "  \"v\" = \"x\"  \n",
        "SOFTWARE\\A", "v", kErrorSuccess, about::kRegSz, "x\0"s},
    {"ShortDword", kVersion5 + kKeyA + "\"v\"=dword:1\n", "SOFTWARE\\A", "v", kErrorSuccess,
        about::kRegDword, "\x01\0\0\0"s},
    {"HexOfAnyType", kVersion5 + kKeyA + "\"v\"=hex(b):01,00,00,00,00,00,00,80\n", "SOFTWARE\\A",
        "v", kErrorSuccess, 11, "\x01\0\0\0\0\0\0\x80"s},
    {"LaterValueWins", kVersion5 + kKeyA + "\"v\"=\"1\"\n" + kKeyA + "\"v\"=\"2\"\n", "SOFTWARE\\A",
        "v", kErrorSuccess, about::kRegSz, "2\0"s},
    {"ValueDeleted", kVersion5 + kKeyA + "\"v\"=\"x\"\n\"v\"=-\n", "SOFTWARE\\A", "v",
        kErrorFileNotFound, 0, ""},
    {"KeyAndSubkeysDeleted",
        kVersion5
            + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\B]\n\"v\"=\"x\"\n[-HKEY_LOCAL_"
              "MACHINE\\SOFTWARE\\A]\n",
        "SOFTWARE\\A\\B", "v", kErrorFileNotFound, 0, ""},
    {"OtherRootIsApart", kVersion5 + "[HKEY_CURRENT_USER\\SOFTWARE\\A]\n\"v\"=\"x\"\n",
        "SOFTWARE\\A", "v", kErrorFileNotFound, 0, ""},
    // Damaged lines: each is skipped and the line after it still read.
    {"BadEscapeSkipped", kVersion5 + kKeyA + "\"v\"=\"C:\\Tools\"\n\"w\"=\"ok\"\n", "SOFTWARE\\A",
        "v", kErrorFileNotFound, 0, ""},
    {"LineAfterBadEscapeRead", kVersion5 + kKeyA + "\"v\"=\"C:\\Tools\"\n\"w\"=\"ok\"\n",
        "SOFTWARE\\A", "w", kErrorSuccess, about::kRegSz, "ok\0"s},
    {"UnterminatedStringSkipped", kVersion5 + kKeyA + "\"v\"=\"open\n\"w\"=\"ok\"\n", "SOFTWARE\\A",
        "v", kErrorFileNotFound, 0, ""},
    {"TextAfterStringSkipped", kVersion5 + kKeyA + "\"v\"=\"x\" y\n", "SOFTWARE\\A", "v",
        kErrorFileNotFound, 0, ""},
    {"NineDigitDwordSkipped", kVersion5 + kKeyA + "\"v\"=dword:123456789\n", "SOFTWARE\\A", "v",
        kErrorFileNotFound, 0, ""},
    {"BadHexByteSkipped", kVersion5 + kKeyA + "\"v\"=hex:01,zz\n\"w\"=\"ok\"\n", "SOFTWARE\\A", "v",
        kErrorFileNotFound, 0, ""},
    {"UnknownDataSkipped", kVersion5 + kKeyA + "\"v\"=qword:1\n", "SOFTWARE\\A", "v",
        kErrorFileNotFound, 0, ""},
    {"ValuesOfDamagedSectionSkipped",
        kVersion5 + kKeyA + "\"v\"=\"1\"\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\B\n\"w\"=\"2\"\n",
        "SOFTWARE\\A", "w", kErrorFileNotFound, 0, ""},
    {"ValuesOfUnknownRootSkipped",
        kVersion5 + kKeyA + "\"v\"=\"1\"\n[HKEY_NOWHERE\\SOFTWARE\\B]\n\"w\"=\"2\"\n",
        "SOFTWARE\\A", "w", kErrorFileNotFound, 0, ""},
    {"EmptyKeyNameRefused", kVersion5 + kKeyA + "\"v\"=\"1\"\n", "SOFTWARE\\\\A", "v",
        kErrorFileNotFound, 0, ""},
};

class ExportFileFormat : public testing::TestWithParam<FormatCase>
{
};

// Parses the row's text straight from memory, so neither the file's place nor its permissions play
// a part.
TEST_P(ExportFileFormat, Reads)
{
    const FormatCase& expected = GetParam();
    RegistryFile registry = RegistryFile::fromText(expected.file);
    const ValueRead read = readValue(registry, expected.key, expected.value);
    // The row has one status for both steps. A lookup may fail at the open, as with an unknown
    // header, or at the query, as with a deleted value. A row that expects success fails here if
    // the key does not open.
    if (read.openStatus != kErrorSuccess) {
        EXPECT_EQ(read.openStatus, expected.status);
        return;
    }
    ASSERT_EQ(read.queryStatus, expected.status);
    if (read.queryStatus != kErrorSuccess)
        return;
    EXPECT_EQ(read.type, expected.type);
    EXPECT_EQ(read.data, expected.data);
}

INSTANTIATE_TEST_SUITE_P(Table, ExportFileFormat, testing::ValuesIn(kFormatCases),
    [](const auto& info) { return std::string(info.param.label); });

// A file that cannot be found is no error of its own: constructing the registry succeeds, and the
// lookup answers like one for a missing key.
TEST(ExportFile, MissingFileHoldsNoKeys)
{
    RegistryFile registry("no such folder/no such file.reg");
    Registry::Key key = 0;
    EXPECT_EQ(registry.openKey(kHkeyLocalMachine, "SOFTWARE", key), kErrorFileNotFound);
}

TEST(ExportFile, ClosedKeyCannotBeRead)
{
    RegistryFile registry = RegistryFile::fromText(kVersion5 + kKeyA + "\"v\"=\"x\"\n");
    Registry::Key key = 0;
    ASSERT_EQ(registry.openKey(kHkeyLocalMachine, "SOFTWARE\\A", key), kErrorSuccess);
    ASSERT_EQ(registry.closeKey(key), kErrorSuccess);
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    // The handle must be refused after the close, even though the value is still in the text. A
    // second close is refused in the same way.
    EXPECT_EQ(registry.queryValue(key, "v", type, nullptr, size), about::kErrorInvalidHandle);
    EXPECT_EQ(registry.closeKey(key), about::kErrorInvalidHandle);
}

// A file cut short anywhere (a copy interrupted, say) loads without harm, and what it still
// holds completely reads as before.
TEST(ExportFile, AnyTruncationLoads)
{
    // Holds an escaped string, a default value, a number, hex data over two lines and both kinds
    // of deletion, so that the cuts fall inside each of these forms.
    const std::string file = kVersion5 + kKeyA
        + "\"s\"=\"a \\\\ b \\\" c\"\n@=\"d\"\n\"n\"=dword:0000abcd\n"
          "\"h\"=hex(7):41,00,\\\n  42,00,00\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\B]\n\"x\"=-\n";
    // Runs from the empty text to the whole one, both included.
    for (std::size_t length = 0; length <= file.size(); ++length) {
        SCOPED_TRACE(length);
        RegistryFile registry = RegistryFile::fromText(file.substr(0, length));
        const ValueRead read = readValue(registry, "SOFTWARE\\A", "s");
        // From this length on, the line of "s" is there with its line break, so its value must
        // read in full. For shorter texts the test asks only that loading and looking up get
        // through.
        if (length >= file.find("@=")) {
            EXPECT_EQ(read.data, "a \\ b \" c\0"s);
        }
    }
}

// --- Reading the file: only a regular one, bounded, on request ---------------------------

namespace fs = std::filesystem;

const std::string kSmallFile = kVersion5 + kKeyA + "\"v\"=\"x\"\n";

// True when the registry answers the one value of kSmallFile.
bool holdsTheValue(Registry& registry)
{
    // Comparing the data is enough: readValue leaves it empty when the open or the query fails, so
    // every failure gives false.
    return readValue(registry, "SOFTWARE\\A", "v").data == "x\0"s;
}

// The small file padded with a comment to exactly `size` bytes.
std::string paddedTo(std::size_t size)
{
    const std::string comment = "; ";
    // The comment line takes its two leading characters, the x's and one line break, which is the
    // 1 subtracted, so the sum is exactly `size`. The size must be at least that of kSmallFile
    // plus 3, or the unsigned subtraction wraps round to a huge count.
    return kSmallFile + comment + std::string(size - kSmallFile.size() - comment.size() - 1, 'x')
        + "\n";
}

// Something to put where the registry file is expected, and whether the reader should accept it.
struct FilePlaceCase
{
    const char* label;
    // Makes what is at the path in the scratch folder and returns the path.
    std::function<fs::path(const fs::path& scratch)> make;
    // False means that the lookup finds nothing; it must still return, not throw or hang.
    bool holdsKeys;
};

const FilePlaceCase kFilePlaces[] = {
    {"RegularFile",
        [](const fs::path& scratch) {
            platform_test::writeFile(scratch / "r.reg", kSmallFile);
            return scratch / "r.reg";
        },
        true},
    {"Missing", [](const fs::path& scratch) { return scratch / "none.reg"; }, false},
    // It aborted the program when the About box opened (an uncaught ios_base::failure).
    {"Folder",
        [](const fs::path& scratch) {
            fs::create_directory(scratch / "r.reg");
            return scratch / "r.reg";
        },
        false},
    {"ExactlyTheLimit",
        [](const fs::path& scratch) {
            // The limit itself is still allowed; the next row is the first size refused.
            platform_test::writeFile(scratch / "r.reg", paddedTo(RegistryFile::kMaxFileBytes));
            return scratch / "r.reg";
        },
        true},
    {"OneByteOverTheLimit",
        [](const fs::path& scratch) {
            platform_test::writeFile(scratch / "r.reg", paddedTo(RegistryFile::kMaxFileBytes + 1));
            return scratch / "r.reg";
        },
        false},
#ifndef _WIN32
    // It froze the window.
    {"Fifo",
        [](const fs::path& scratch) {
            // Opening a FIFO for reading normally blocks until a writer comes, and none does here.
            mkfifo((scratch / "r.reg").c_str(), 0644);
            return scratch / "r.reg";
        },
        false},
    // It grew to 7.8 GB.
    {"LinkToDevZero",
        [](const fs::path& scratch) {
            // Reading this device never reaches an end, so what the link leads to has to be
            // judged, not just the link.
            fs::create_symlink("/dev/zero", scratch / "r.reg");
            return scratch / "r.reg";
        },
        false},
    {"LinkToAFolder",
        [](const fs::path& scratch) {
            fs::create_directory(scratch / "folder");
            fs::create_directory_symlink(scratch / "folder", scratch / "r.reg");
            return scratch / "r.reg";
        },
        false},
    {"SymlinkLoop",
        [](const fs::path& scratch) {
            // The target is relative to the link's own folder, so the link leads to itself and can
            // never be resolved.
            fs::create_symlink("r.reg", scratch / "r.reg");
            return scratch / "r.reg";
        },
        false},
    {"LinkToARegularFile",
        [](const fs::path& scratch) {
            platform_test::writeFile(scratch / "real.reg", kSmallFile);
            fs::create_symlink(scratch / "real.reg", scratch / "r.reg");
            return scratch / "r.reg";
        },
        true},
    // It decides what every user starts: only what nobody but root (here: the test's user)
    // could have written counts.
    {"WritableByEveryone",
        [](const fs::path& scratch) {
            platform_test::writeFile(scratch / "r.reg", kSmallFile);
            // Set after the file is written, because the process's umask may take bits away from a
            // new file's mode.
            fs::permissions(scratch / "r.reg", fs::perms(0666));
            return scratch / "r.reg";
        },
        false},
    {"InAFolderItsGroupMayWrite",
        [](const fs::path& scratch) {
            fs::create_directory(scratch / "etc");
            platform_test::writeFile(scratch / "etc/r.reg", kSmallFile);
            // The file keeps its own mode. Write permission on the folder is enough to refuse it,
            // since whoever has that can put another file in its place.
            fs::permissions(scratch / "etc", fs::perms(0775));
            return scratch / "etc/r.reg";
        },
        false},
    {"LinkHeldInAFolderEveryoneMayWrite",
        [](const fs::path& scratch) {
            fs::create_directory(scratch / "open");
            platform_test::writeFile(scratch / "real.reg", kSmallFile);
            // The target lies in a folder that is not open to others, but the link itself could be
            // replaced, so the folder that holds the link counts too.
            fs::create_symlink(scratch / "real.reg", scratch / "open/r.reg");
            fs::permissions(scratch / "open", fs::perms(0777));
            return scratch / "open/r.reg";
        },
        false},
    {"LinkToAFileEveryoneMayWrite",
        [](const fs::path& scratch) {
            platform_test::writeFile(scratch / "real.reg", kSmallFile);
            // Mode 0646 lets others write but not the group, so the group's bit alone would not
            // reveal it.
            fs::permissions(scratch / "real.reg", fs::perms(0646));
            fs::create_symlink(scratch / "real.reg", scratch / "r.reg");
            return scratch / "r.reg";
        },
        false},
#else
    {"ConsoleDevice", [](const fs::path&) { return fs::path("CONIN$"); }, false},
    {"NulDevice", [](const fs::path&) { return fs::path("NUL"); }, false},
#endif
};

class RegistryFilePlaces : public testing::TestWithParam<FilePlaceCase>
{
};

// Builds the row's file in a fresh folder and looks up the one value under a time limit, so that a
// reader that blocks fails the test and does not stop the whole run.
TEST_P(RegistryFilePlaces, OnlyARegularFileOfBoundedSizeIsRead)
{
    platform_test::ScratchFolder scratch;
    // Shared with the thread that reads: if the lookup hangs, runWithin leaves that thread behind,
    // and the registry must outlive this function for it.
    const auto registry = std::make_shared<RegistryFile>(
        GetParam().make(scratch.path()), about::FileTrust::ownFolder(scratch.path().string()));
    const auto holds = platform_test::runWithin(
        std::chrono::seconds(10), [registry] { return holdsTheValue(*registry); });
    // Empty means that the time ran out, which is different from a lookup that returned false.
    ASSERT_TRUE(holds) << "reading the registry file hung";
    EXPECT_EQ(*holds, GetParam().holdsKeys);
}

INSTANTIATE_TEST_SUITE_P(Table, RegistryFilePlaces, testing::ValuesIn(kFilePlaces),
    [](const auto& info) { return std::string(info.param.label); });

#ifndef _WIN32
TEST(ExportFile, SaysWhoCouldHaveWrittenIt)
{
    platform_test::ScratchFolder scratch;
    const fs::path file = scratch.path() / "registry.reg";
    platform_test::writeFile(file, kSmallFile);
    fs::permissions(scratch.path(), fs::perms(0777));
    RegistryFile registry(file, about::FileTrust::ownFolder(scratch.path().string()));
    // The lookup comes first because it is what examines the file; the reason asked for next tells
    // of that attempt.
    EXPECT_FALSE(holdsTheValue(registry));
    // Names the folder and not the file, as it is the folder's mode that lets others in.
    EXPECT_EQ(registry.unavailableReason(),
        scratch.path().string() + " can be written by every user (mode 0777)");
    // Once it is sound again, the next lookup reads it, and there is nothing to say.
    fs::permissions(scratch.path(), fs::perms(0755));
    // The same registry object is used again, so a refusal must not be remembered.
    EXPECT_TRUE(holdsTheValue(registry));
    EXPECT_EQ(registry.unavailableReason(), "");
}
#endif

// The file is read when a key is opened with no other key open: a change counts from the
// next lookup on, as in the live registry, and a lookup reads one version throughout.
TEST(ExportFile, IsReadOnRequest)
{
    platform_test::ScratchFolder scratch;
    const fs::path file = scratch.path() / "registry.reg";
    RegistryFile registry(
        file, about::FileTrust::ownFolder(scratch.path().string())); // reads nothing yet
    // The file does not exist yet. The same object must find it once it is written.
    EXPECT_EQ(readValue(registry, "SOFTWARE\\A", "v").openStatus, kErrorFileNotFound);

    platform_test::writeFile(file, kVersion5 + kKeyA + "\"v\"=\"1\"\n");
    EXPECT_EQ(readValue(registry, "SOFTWARE\\A", "v").data, "1\0"s);
    platform_test::writeFile(file, kVersion5 + kKeyA + "\"v\"=\"2\"\n");
    EXPECT_EQ(readValue(registry, "SOFTWARE\\A", "v").data, "2\0"s);

    // This key stays open over the next write and holds the registry to the version it was opened
    // with.
    Registry::Key key = 0;
    ASSERT_EQ(registry.openKey(kHkeyLocalMachine, "SOFTWARE\\A", key), kErrorSuccess);
    platform_test::writeFile(file, kVersion5 + kKeyA + "\"v\"=\"3\"\n");
    EXPECT_EQ(readValue(registry, "SOFTWARE\\A", "v").data, "2\0"s); // a key is open
    // With the last key closed, the next open reads the file again and finds "3".
    EXPECT_EQ(registry.closeKey(key), kErrorSuccess);
    EXPECT_EQ(readValue(registry, "SOFTWARE\\A", "v").data, "3\0"s);

    // No copy of the old contents may answer once the file is gone.
    fs::remove(file);
    EXPECT_EQ(readValue(registry, "SOFTWARE\\A", "v").openStatus, kErrorFileNotFound);
}

// --- Memory and time linear in the file's size -----------------------------------------------

// Texts of about `bytes` bytes that cost the earlier reader memory or time growing with the
// square of their size.
struct GrowthCase
{
    // Used as the test's name, so letters and digits only.
    const char* label;
    std::function<std::string(std::size_t bytes)> make;
};

// Puts the header first and adds pieces until the text has at least `bytes` bytes, so it goes over
// by less than one piece. The piece gets a running number with which it can make its names
// distinct. It must not return an empty text, or the loop would never end.
std::string repeatedUpTo(std::size_t bytes, const std::function<std::string(std::size_t)>& piece)
{
    std::string text = kVersion5;
    for (std::size_t i = 0; text.size() < bytes; ++i)
        text += piece(i);
    return text;
}

const GrowthCase kGrowthCases[] = {
    // 80 KB of it took 1.5 GB; 200 KB ended in bad_alloc.
    {"DeepSectionPath",
        [](std::size_t bytes) {
            // Two characters add one level, so 1 MiB gives a single path over 500,000 keys deep.
            // Storing the full path for each parent key would cost memory with the square of that.
            std::string path = "[HKEY_LOCAL_MACHINE";
            while (path.size() < bytes)
                path += "\\a";
            return kVersion5 + path + "]\n\"v\"=\"x\"\n";
        }},
    {"ManyDeepSections",
        [](std::size_t bytes) {
            return repeatedUpTo(bytes, [](std::size_t i) {
                // The number comes right below the root, so the sections share no deeper keys:
                // each brings 500 levels of its own, about 1,000 such sections in 1 MiB.
                std::string path = "[HKEY_LOCAL_MACHINE\\" + std::to_string(i);
                for (int depth = 0; depth < 500; ++depth)
                    path += "\\b";
                return path + "]\n";
            });
        }},
    // 40,000 of them took 41 s.
    {"MassDeletions",
        [](std::size_t bytes) {
            // Kept apart so that all keys exist before the first deletion. A reader that goes
            // through every key for each deletion shows its cost here.
            std::string keys = kVersion5;
            std::string deletions;
            for (std::size_t i = 0; keys.size() + deletions.size() < bytes; ++i) {
                keys += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\K" + std::to_string(i) + "]\n\"v\"=\"x\"\n";
                deletions += "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\K" + std::to_string(i) + "]\n";
            }
            return keys + deletions;
        }},
    {"DeletionsOfMissingKeys",
        [](std::size_t bytes) {
            return repeatedUpTo(bytes, [](std::size_t i) {
                // No key named Other is ever created, so each deletion looks for something absent
                // among a growing number of keys.
                return "[HKEY_LOCAL_MACHINE\\SOFTWARE\\K" + std::to_string(i)
                    + "]\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Other" + std::to_string(i) + "]\n";
            });
        }},
    {"ManySmallSections",
        [](std::size_t bytes) {
            return repeatedUpTo(
                bytes, [](std::size_t i) { return "[HKEY_USERS\\" + std::to_string(i) + "]\n"; });
        }},
    {"ManySmallValues",
        [](std::size_t bytes) {
            // repeatedUpTo begins its text with the header, which is cut off here since the
            // section line already follows one.
            return kVersion5 + kKeyA + repeatedUpTo(bytes, [](std::size_t i) {
                return "\"" + std::to_string(i) + "\"=\"\"\n";
            }).substr(kVersion5.size());
        }},
    {"LongHexContinuation",
        [](std::size_t bytes) {
            // Each round adds 7 characters for one byte of data, so 1 MiB is one value spread over
            // about 150,000 lines. Joining them must not copy the whole value each time.
            std::string text = kVersion5 + kKeyA + "\"v\"=hex:00";
            while (text.size() < bytes)
                text += ",\\\n  01";
            return text + "\n";
        }},
    {"EmptyLines", [](std::size_t bytes) { return kVersion5 + std::string(bytes, '\n'); }},
    {"Utf16Sections",
        [](std::size_t bytes) {
            // Half the size, because asUtf16File turns every character into two bytes.
            return asUtf16File(repeatedUpTo(bytes / 2,
                [](std::size_t i) { return "[HKEY_USERS\\" + std::to_string(i) + "\\x]\r\n"; }));
        }},
};

// At most this much memory per byte of the file (the reader takes 1 to 9), and this much
// processor time (it takes 5 to 20 ns; generous, as the sanitizer builds are slower, and the
// quadratic cases took hours at this size).
constexpr std::size_t kHeapBytesPerByte = 32;
constexpr double kSecondsPerByte = 1e-6;

class LinearInTheFileSize : public testing::TestWithParam<GrowthCase>
{
};

TEST_P(LinearInTheFileSize, MemoryAndTime)
{
    // About 1 MiB, built before the counting and the clock start so that making the text is not
    // measured.
    const std::string file = GetParam().make(1 << 20);
    std::size_t peak = 0;
    const std::clock_t start = std::clock();
    {
        // Must come before the registry, as only allocations made after it count.
        const allocation_count::PeakBytes count;
        RegistryFile registry = RegistryFile::fromText(file);
        // The answer is ignored, as many of the texts do not hold this value. The lookup is there
        // so that its cost is measured along with the parsing.
        readValue(registry, "SOFTWARE\\A", "v");
        // Taken inside the block, while the counter still exists.
        peak = count.peak();
    }
    // Read after the block, so the time includes destroying the registry and all its keys.
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    RecordProperty("bytes", int(file.size()));
    RecordProperty("peak_heap_bytes", int(peak));
    RecordProperty("microseconds", int(seconds * 1e6));
    // The added 1 MiB allows for costs that do not depend on the size: a text of 1 MiB may take 33
    // MiB.
    EXPECT_LE(peak, kHeapBytesPerByte * file.size() + (1 << 20))
        << double(peak) / double(file.size()) << " bytes per byte";
    // For 1 MiB the limit is about 1.05 s plus the fixed 0.5 s. The half second keeps small delays
    // from failing the test.
    EXPECT_LE(seconds, kSecondsPerByte * double(file.size()) + 0.5) << seconds << " s";
}

INSTANTIATE_TEST_SUITE_P(Table, LinearInTheFileSize, testing::ValuesIn(kGrowthCases),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
