// Tests of the registry: one table of cases that the export file reader and, on Windows, the
// Win32 registry (seeded from the same file) must answer alike, then the file format itself.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "about/registry.h"
#include "about/registry_file.h"
#include "platform_test_support.h"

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
    RegistryStatus openStatus = kErrorSuccess;
    RegistryStatus queryStatus = kErrorSuccess;
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    std::string data; // the bytes, when the query succeeded
};

ValueRead readValue(Registry& registry, const std::string& keyPath, const std::string& name)
{
    ValueRead read;
    Registry::Key key = 0;
    read.openStatus = registry.openKey(kHkeyLocalMachine, keyPath, key);
    if (read.openStatus != kErrorSuccess)
        return read;
    std::array<unsigned char, 1024> buffer {};
    read.size = static_cast<std::uint32_t>(buffer.size());
    read.queryStatus = registry.queryValue(key, name, read.type, buffer.data(), read.size);
    if (read.queryStatus == kErrorSuccess)
        read.data.assign(reinterpret_cast<const char*>(buffer.data()), read.size);
    EXPECT_EQ(registry.closeKey(key), kErrorSuccess);
    return read;
}

// --- The shared case table -----------------------------------------------------------

const std::string kCasesKey = "SOFTWARE\\Vilkotti\\RegistryCases";
// Written by the build from registry_cases.reg.in, next to the test program.
const char* const kCasesFile = "registry_cases.reg";

struct RegistryCase
{
    const char* label;
    std::string key;
    std::string value;
    RegistryStatus openStatus;
    RegistryStatus queryStatus;
    std::uint32_t type;
    std::uint32_t size;
    std::string data;
};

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

struct Backend
{
    const char* name;
    std::function<std::unique_ptr<Registry>()> make;
};

std::vector<Backend> backends()
{
    std::vector<Backend> list {
        {"ExportFile", [] { return std::make_unique<RegistryFile>(kCasesFile); }},
    };
#ifdef _WIN32
    list.push_back({"Win32", [] { return about::makeSystemRegistry(); }});
#endif
    return list;
}

class RegistryCases : public testing::TestWithParam<std::tuple<Backend, RegistryCase>>
{
};

TEST_P(RegistryCases, ReadsAsWin32Does)
{
    const auto& [backend, expected] = GetParam();
    const auto registry = backend.make();
    const ValueRead read = readValue(*registry, expected.key, expected.value);

    ASSERT_EQ(read.openStatus, expected.openStatus);
    if (read.openStatus != kErrorSuccess)
        return;
    ASSERT_EQ(read.queryStatus, expected.queryStatus);
    if (read.queryStatus == kErrorFileNotFound)
        return;
    EXPECT_EQ(read.type, expected.type);
    EXPECT_EQ(read.size, expected.size);
    if (read.queryStatus == kErrorSuccess) {
        EXPECT_EQ(read.data, expected.data);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RegistryCases,
    testing::Combine(testing::ValuesIn(backends()), testing::ValuesIn(kCases)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).label;
    });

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
    EXPECT_EQ(registry->queryValue(key, "Chars1024", type, nullptr, size), kErrorSuccess);
    EXPECT_EQ(type, about::kRegSz);
    EXPECT_EQ(size, 1025u);
    EXPECT_EQ(registry->closeKey(key), kErrorSuccess);
}

INSTANTIATE_TEST_SUITE_P(Table, RegistryBackends, testing::ValuesIn(backends()),
    [](const auto& info) { return std::string(info.param.name); });

// --- The export file format ----------------------------------------------------------

const std::string kVersion5 = "Windows Registry Editor Version 5.00\n";
const std::string kKeyA = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n";

// ASCII text as a UTF-16 file, the way registry editors export.
std::string asUtf16File(std::string_view ascii)
{
    std::string file = "\xff\xfe";
    for (const char c : ascii) {
        file += c;
        file += '\0';
    }
    return file;
}

struct FormatCase
{
    const char* label;
    std::string file;
    std::string key;
    std::string value;
    RegistryStatus status; // of the open when it fails, else of the query
    std::uint32_t type;
    std::string data;
};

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

TEST_P(ExportFileFormat, Reads)
{
    const FormatCase& expected = GetParam();
    RegistryFile registry = RegistryFile::fromText(expected.file);
    const ValueRead read = readValue(registry, expected.key, expected.value);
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
    EXPECT_EQ(registry.queryValue(key, "v", type, nullptr, size), about::kErrorInvalidHandle);
    EXPECT_EQ(registry.closeKey(key), about::kErrorInvalidHandle);
}

// A file cut short anywhere (a copy interrupted, say) loads without harm, and what it still
// holds completely reads as before.
TEST(ExportFile, AnyTruncationLoads)
{
    const std::string file = kVersion5 + kKeyA
        + "\"s\"=\"a \\\\ b \\\" c\"\n@=\"d\"\n\"n\"=dword:0000abcd\n"
          "\"h\"=hex(7):41,00,\\\n  42,00,00\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\B]\n\"x\"=-\n";
    for (std::size_t length = 0; length <= file.size(); ++length) {
        SCOPED_TRACE(length);
        RegistryFile registry = RegistryFile::fromText(file.substr(0, length));
        const ValueRead read = readValue(registry, "SOFTWARE\\A", "s");
        if (length >= file.find("@=")) {
            EXPECT_EQ(read.data, "a \\ b \" c\0"s);
        }
    }
}

} // namespace
