// Tests of the plain C++ side of the password setting (startup/os): the new-password rules,
// the setting file's text, the line limit of vilkotti-passwd's input, and the system setting's
// reading and replacing, against this system's calls. Built with mingw-w64 they run under Wine
// against the Win32 registry and console calls. Each part is a table of small fixtures; a read
// that hangs counts as a failure after a timeout.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "password_test_support.h"
#include "platform_test_support.h"
#include "startup/os/password_rules.h"
#include "startup/os/secret_input.h"
#include "startup/os/system_setting.h"

#ifdef _WIN32
#include <windows.h>

#include <sddl.h>
#else
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using password_os::PasswordProblem;
using password_os::ReadStatus;

// The three ways a setting can be found, for the tables.
enum class SettingState { Absent, Present, Damaged };

// Folds the nested result into one enum value: an error means Damaged, a value holding nothing
// means Absent, and a value holding a hash means Present. The table tests compare this value.
SettingState stateOf(const password_os::StoredSetting& stored)
{
    // The outer result is tested first, because only a successful read has an inner value to look
    // at on the next step.
    if (!stored)
        return SettingState::Damaged;
    return *stored ? SettingState::Present : SettingState::Absent;
}

// Text to stream after a failed expectation. It is empty when the read succeeded, so callers may
// use it without testing the state first.
std::string problemOf(const password_os::StoredSetting& stored)
{
    return stored ? std::string() : stored.error();
}

// A string shaped like a hash (the text rules do not check hashes; verify() does).
const std::string kHash
    = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHRzYWx0c2FsdA$ZGlnZXN0ZGlnZXN0ZGlnZXN0ZGlnZXN0ZGk";

// Builds the long inputs that test the limit in characters: 1,024 euro signs of three bytes make
// 3,072 bytes, and 1,024 emoji of four bytes make 4,096. Zero times gives an empty string.
std::string repeated(std::string_view text, std::size_t times)
{
    std::string result;
    for (std::size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

using password_test::randomBytes;

// The time given to a read or write that might block, for instance on a FIFO. It is passed to
// runWithin, and running out of it fails the test.
constexpr auto kNoHang = std::chrono::seconds(5);

// --- New passwords ---------------------------------------------------------------------

struct NewPasswordCase
{
    // Becomes the last part of the test's name, so it must be unique within the table and use only
    // characters GoogleTest accepts there, such as letters and digits.
    const char* label;
    // A std::string and not a C string, so that a case can hold a NUL byte.
    std::string bytes;
    PasswordProblem problem;
};

// The limit counts characters, not bytes: Emoji1024 is 4,096 bytes and passes, while
// Characters1025 is 1,025 bytes and is refused. Some literals are split in two because a hex
// escape takes in every hex digit after it: "\x8b" followed directly by "a" would be read as one
// escape, \x8ba. NulByte needs the s suffix, as a plain literal would become the two bytes "ab".
const NewPasswordCase kNewPasswords[] = {
    {"Letter", "v", PasswordProblem::None},
    {"Empty", "", PasswordProblem::Empty},
    {"WordsAndBlanks", "Kanta 50", PasswordProblem::None},
    {"Utf8Letters", "S\xc3\xa4l\xc3\xa4", PasswordProblem::None},
    {"ReplacementCharacterItself", "\xef\xbf\xbd", PasswordProblem::None},
    {"Latin1Letters", "S\xe4l\xe4", PasswordProblem::InvalidUtf8},
    {"OtherLatin1Letters", "S\xe5l\xe5", PasswordProblem::InvalidUtf8},
    {"OverlongSlash", "\xc0\xaf", PasswordProblem::InvalidUtf8},
    {"EncodedSurrogate", "\xed\xa0\x80", PasswordProblem::InvalidUtf8},
    {"PastUnicode", "\xf4\x90\x80\x80", PasswordProblem::InvalidUtf8},
    {"CutShort", "a\xe2\x82", PasswordProblem::InvalidUtf8},
    {"LoneContinuation", "\x80", PasswordProblem::InvalidUtf8},
    {"NulByte", "ab\0cd"s, PasswordProblem::ControlCharacter},
    {"Tab", "a\tb", PasswordProblem::ControlCharacter},
    {"Escape", "a\x1b[2Jb", PasswordProblem::ControlCharacter},
    {"CarriageReturnInside", "a\rb", PasswordProblem::ControlCharacter},
    {"Delete", "a\x7f", PasswordProblem::ControlCharacter},
    {"NextLineC1", "a\xc2\x85", PasswordProblem::ControlCharacter},
    // Nothing a user could see to type: format characters and separators.
    {"SoftHyphen", "a\xc2\xad", PasswordProblem::InvisibleCharacter},
    {"ZeroWidthSpace",
        "\xe2\x80\x8b"
        "a",
        PasswordProblem::InvisibleCharacter},
    {"LeftToRightMark", "a\xe2\x80\x8e", PasswordProblem::InvisibleCharacter},
    {"RightToLeftMark", "a\xe2\x80\x8f", PasswordProblem::InvisibleCharacter},
    {"LineSeparator",
        "a\xe2\x80\xa8"
        "b",
        PasswordProblem::InvisibleCharacter},
    {"ParagraphSeparator",
        "a\xe2\x80\xa9"
        "b",
        PasswordProblem::InvisibleCharacter},
    {"WordJoiner",
        "a\xe2\x81\xa0"
        "b",
        PasswordProblem::InvisibleCharacter},
    {"ByteOrderMark",
        "\xef\xbb\xbf"
        "a",
        PasswordProblem::InvisibleCharacter},
    {"BidiIsolate",
        "a\xe2\x81\xa6"
        "b",
        PasswordProblem::InvisibleCharacter},
    {"TagCharacter", "a\xf3\xa0\x80\xa1", PasswordProblem::InvisibleCharacter},
    // What keyboards type: the joiners of Persian and Indic layouts, and of emoji.
    {"ZeroWidthNonJoiner", "\xd9\x85\xe2\x80\x8c\xd8\xa7", PasswordProblem::None},
    {"EmojiWithJoiner", "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb", PasswordProblem::None},
    {"NoBreakSpace",
        "a\xc2\xa0"
        "b",
        PasswordProblem::None},
    {"Exactly1024", std::string(1024, 'a'), PasswordProblem::None},
    {"Characters1025", std::string(1025, 'a'), PasswordProblem::TooLong},
    {"Euro1024", repeated("\xe2\x82\xac", 1024), PasswordProblem::None},
    {"Emoji1024", repeated("\xf0\x9f\x98\x80", 1024), PasswordProblem::None},
    {"Emoji1025", repeated("\xf0\x9f\x98\x80", 1025), PasswordProblem::TooLong},
    {"Characters40000", std::string(40000, 'a'), PasswordProblem::TooLong},
};

// Empty because it only carries the table's type to TEST_P. The plain TESTs named NewPasswords
// below do not use this class and are reported without the "Table/" prefix.
class NewPasswords : public testing::TestWithParam<NewPasswordCase>
{
};

// Runs one row through checkNewPassword and then checks that describe() agrees with the verdict.
TEST_P(NewPasswords, AreCheckedAsTheSignInBoxCouldType)
{
    const NewPasswordCase& expected = GetParam();
    const PasswordProblem problem = password_os::checkNewPassword(expected.bytes);
    EXPECT_EQ(problem, expected.problem);
    // Compares two truth values: the description must be empty for None and must have text for any
    // other problem, so a new enum value without its text fails here once a row produces it.
    EXPECT_EQ(password_os::describe(problem).empty(), problem == PasswordProblem::None);
}

// The lambda names each instance after its label, as in
// Table/NewPasswords.AreCheckedAsTheSignInBoxCouldType/Tab, so a failure points to its row and not
// to an index.
INSTANTIATE_TEST_SUITE_P(Table, NewPasswords, testing::ValuesIn(kNewPasswords),
    [](const auto& info) { return std::string(info.param.label); });

// The place is counted in characters from 1. "Sälä" is four characters in six bytes, so the mark
// after it is reported at character 5 although its first byte is the seventh.
TEST(NewPasswords, ReasonsNameTheCharacterAndItsPlace)
{
    EXPECT_NE(password_os::explainNewPassword("S\xc3\xa4l\xc3\xa4\xe2\x80\x8f")
                  .find("invisible character (U+200F at character 5;"),
        std::string::npos);
    // The literal is split before the "c", which is a hex digit and would otherwise be taken into
    // the escape \x1b.
    EXPECT_NE(password_os::explainNewPassword("ab\x1b"
                                              "c")
                  .find("control character (U+001B at character 3;"),
        std::string::npos);
    // Too great a length has no single character to blame, so the explanation must equal the
    // general description.
    EXPECT_EQ(password_os::explainNewPassword(std::string(1025, 'a')),
        password_os::describe(PasswordProblem::TooLong));
    // An accepted password gives an empty explanation.
    EXPECT_EQ(password_os::explainNewPassword("Kanta 50"), "");
}

// Looks for the key word of each reason and not for the whole sentence, so the wording around it
// can change without breaking the test.
TEST(NewPasswords, ReasonsSayWhy)
{
    EXPECT_NE(password_os::describe(PasswordProblem::TooLong).find("1,024"), std::string::npos);
    EXPECT_NE(password_os::describe(PasswordProblem::InvalidUtf8).find("UTF-8"), std::string::npos);
    EXPECT_NE(password_os::describe(PasswordProblem::ControlCharacter).find("control character"),
        std::string::npos);
    EXPECT_NE(password_os::describe(PasswordProblem::Empty).find("empty"), std::string::npos);
}

// --- The setting file's text ---------------------------------------------------------------

struct SettingTextCase
{
    const char* label;
    // The whole content of the file, byte for byte, as handed to the parser; no file is written
    // for these cases.
    std::string text;
    // When true, the parser must return exactly kHash. When false, it must return an error that
    // has some text.
    bool valid;
};

// A valid file that other rows extend. It is itself the row "Quoted", so where an extended row is
// refused, the cause is what was added. It must stand between kHash and the table, because
// constants at namespace level in one file are initialised in the order they are written.
const std::string kQuoted = password_test::settingFile(kHash);

// Sizes at the limit: Just64KiB adds "; ", the filler and a line feed, so the filler is 65,536
// less the size of kQuoted less 3, and the total is exactly 65,536 bytes. Names match by letter
// case: in SameKeyElsewhere the key under [Login] belongs to another section and does not count as
// a second hash. A carriage return is accepted directly before a line feed, but not with a blank
// between them.
const SettingTextCase kSettingTexts[] = {
    // The files that brought the shipped password back: each is damaged now.
    {"EmptyFile", "", false},
    {"Random200Bytes", randomBytes(200, 1), false},
    {"Random4KiB", randomBytes(4096, 2), false},
    {"ThreeNulBytes", "\0\0\0"s, false},
    {"BlankLinesOnly", "\n\n   \n\t\n", false},
    {"SectionWithoutKey", "[login]\n", false},
    {"OtherCaseSectionEmptyKey", "[Login]\nPasswordHash=\n", false},
    {"KeyInOtherLetterCase", "[login]\npasswordhash=" + kHash + "\n", false},
    {"KeyOutsideAnySection", "passwordHash=" + kHash + "\n", false},
    {"KeyInOtherSection", "[other]\npasswordHash=" + kHash + "\n", false},
    {"OtherSettingsOnly", "[other]\nkey=1\n", false},
    {"EmptyValue", "[login]\npasswordHash=\n", false},
    {"EmptyQuotes", "[login]\npasswordHash=\"\"\n", false},
    {"QuoteNotClosed", "[login]\npasswordHash=\"" + kHash + "\n", false},
    {"QuoteInside", "[login]\npasswordHash=\"a\"b\"\n", false},
    {"Backslash", "[login]\npasswordHash=a\\b\n", false},
    {"TwoHashes", kQuoted + "passwordHash=" + kHash + "\n", false},
    {"TwoHashesInTwoSections", kQuoted + "[login]\npasswordHash=\"" + kHash + "\"\n", false},
    {"HashInACommentOnly", "[login]\n; passwordHash=\"" + kHash + "\"\n", false},
    {"NotASetting", kQuoted + "just words\n", false},
    {"SectionNotClosed", "[login\npasswordHash=\"" + kHash + "\"\n", false},
    {"NulAfterTheHash", kQuoted + "\0"s, false},
    {"EscapeInAComment", "; \x1b[2J\n" + kQuoted, false},
    {"Latin1InAComment", "; S\xe4l\xe4\n" + kQuoted, false},
    {"ByteOrderMark", "\xef\xbb\xbf" + kQuoted, false},
    {"CarriageReturnInsideALine", "[login]\npasswordHash=\"" + kHash + "\"\r \n", false},
    {"LargerThan64KiB", kQuoted + "; " + std::string(64 * 1024, 'x') + "\n", false},
    // What the command writes, and what an administrator may write by hand.
    {"Quoted", kQuoted, true},
    {"Unquoted", "[login]\npasswordHash=" + kHash + "\n", true},
    {"AsWritten", password_os::formatSettingFile(kHash), true},
    {"NoLineEnd", "[login]\npasswordHash=" + kHash, true},
    {"CrLfLines", "[login]\r\npasswordHash=\"" + kHash + "\"\r\n", true},
    {"BlanksAroundTheEquals", "  [login]  \n  passwordHash  =  \"" + kHash + "\"  \n", true},
    {"CommentsAndOtherSections",
        "; comment\n# another\n[other]\nkey=1\n\n[login]\npasswordHash=\"" + kHash
            + "\"\nother=2\n[later]\nx=y\n",
        true},
    {"SameKeyElsewhere", "passwordHash=x\n[Login]\npasswordHash=y\n" + kQuoted, true},
    {"Utf8InAComment", "; S\xc3\xa4l\xc3\xa4\n" + kQuoted, true},
    {"Just64KiB", kQuoted + "; " + std::string(64 * 1024 - kQuoted.size() - 3, 'x') + "\n", true},
};

// Adds nothing to the parameter type; the parser needs no set-up.
class SettingTexts : public testing::TestWithParam<SettingTextCase>
{
};

// Feeds one text to parseSettingFile and checks the verdict first, then the hash or the error that
// goes with it.
TEST_P(SettingTexts, HoldOneHashUnderTheExactKeyOrAreDamaged)
{
    const SettingTextCase& expected = GetParam();
    const auto hash = password_os::parseSettingFile(expected.text);
    // An ASSERT, because the branches below read either the hash or the error according to the
    // expected verdict, and the result must really hold that one. The message shows whichever came
    // out.
    ASSERT_EQ(hash.hasValue(), expected.valid) << (hash ? *hash : hash.error());
    if (expected.valid) {
        // The hash must come back without the quotes and blanks that surround it in the file.
        EXPECT_EQ(*hash, kHash);
    } else {
        // A refusal must carry a reason that can be shown.
        EXPECT_FALSE(hash.error().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SettingTexts, testing::ValuesIn(kSettingTexts),
    [](const auto& info) { return std::string(info.param.label); });

// --- Reading a line of standard input ------------------------------------------------------

// Standard input read from a file for the life of the object; how far it was read.
class StandardInputFrom
{
public:
    // The redirection is made on the process's own input handle or descriptor, not on a C++
    // stream. The position of that open file therefore tells how much the code under test took. It
    // throws if the file cannot be opened or put in place, so a test does not go on reading the
    // real input.
    explicit StandardInputFrom(const fs::path& file)
    {
#ifdef _WIN32
        // Kept so that the destructor can put the earlier handle back.
        saved_ = GetStdHandle(STD_INPUT_HANDLE);
        // Opens an existing file only; a missing one gives INVALID_HANDLE_VALUE and the exception
        // below.
        handle_ = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE || !SetStdHandle(STD_INPUT_HANDLE, handle_))
            throw std::runtime_error("cannot redirect standard input");
#else
        // A second descriptor for the original input, needed because dup2 below closes what
        // descriptor 0 refers to.
        saved_ = dup(STDIN_FILENO);
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        // dup2 makes descriptor 0 share the open file of fd, including its read position, on which
        // consumed() relies.
        if (saved_ < 0 || fd < 0 || dup2(fd, STDIN_FILENO) < 0)
            throw std::runtime_error("cannot redirect standard input");
        // Descriptor 0 keeps the file open from here on, so this one is no longer needed.
        close(fd);
#endif
    }
    // Puts back the original input, so that later tests in the same process find it as it was.
    ~StandardInputFrom()
    {
#ifdef _WIN32
        // The earlier handle is restored before the file's handle is closed; in the other order
        // standard input would for a moment name a closed handle.
        SetStdHandle(STD_INPUT_HANDLE, saved_);
        CloseHandle(handle_);
#else
        // Replacing descriptor 0 also closes the file it referred to; the saved copy can be closed
        // after that.
        dup2(saved_, STDIN_FILENO);
        close(saved_);
#endif
    }
    // A copy would restore the input and close the same handle or descriptor a second time, so
    // copying is ruled out.
    StandardInputFrom(const StandardInputFrom&) = delete;
    StandardInputFrom& operator=(const StandardInputFrom&) = delete;

    // Asks for the position of the open file by moving it zero bytes. Bytes that a reader buffered
    // ahead count as well: for "first\nsecond\n" the result must be 6, which shows that the second
    // line was left for whoever reads next.
    long long consumed() const
    {
#ifdef _WIN32
        LARGE_INTEGER position {};
        // A move by zero from the current position changes nothing and reports where the file
        // stands.
        SetFilePointerEx(handle_, LARGE_INTEGER {}, &position, FILE_CURRENT);
        return position.QuadPart;
#else
        return lseek(STDIN_FILENO, 0, SEEK_CUR);
#endif
    }

private:
#ifdef _WIN32
    // Only restored, not closed, since this object did not open it.
    HANDLE saved_ = nullptr;
    // Owned: opened in the constructor and closed in the destructor.
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    // Owned: a duplicate of the original descriptor 0, closed once it has been put back.
    int saved_ = -1;
#endif
};

// One input file with the outcome of reading a single line from it.
struct InputCase
{
    const char* label;
    std::string input;
    // Tells an empty line from no input at all: "\n" is a Line of no characters, an empty file is
    // NoInput.
    ReadStatus status;
    std::string line; // when a Line
    long long consumed; // bytes of the input read, at most the limit plus one line end
};

// A line of exactly the greatest length, used below to place bytes right at the limit.
const std::string k1024 = std::string(1024, 'a');

// Worked counts: k1024 with CR LF reads 1,024 + 2 = 1,026 bytes and leaves "more". With two
// carriage returns the first could begin a line end, and only the second shows that it does not,
// so that case also stops after 1,026. Continuation bytes alone begin no character, so a count of
// characters would not stop them; they end at 4,097, one byte more than 1,024 characters of four
// bytes.
const InputCase kInputs[] = {
    {"OneLine", "Kanta 50\n", ReadStatus::Line, "Kanta 50", 9},
    {"NoLineEnd", "Kanta 50", ReadStatus::Line, "Kanta 50", 8},
    {"CrLf", "Kanta 50\r\n", ReadStatus::Line, "Kanta 50", 10},
    {"CarriageReturnAtTheEnd", "Kanta\r", ReadStatus::Line, "Kanta", 6},
    {"FirstLineOnlyAndNoMore", "first\nsecond\n", ReadStatus::Line, "first", 6},
    {"NoInput", "", ReadStatus::NoInput, "", 0},
    {"EmptyLine", "\n", ReadStatus::Line, "", 1},
    {"CarriageReturnInsideKept", "a\rb\n", ReadStatus::Line, "a\rb", 4},
    {"NulKept", "a\0b\n"s, ReadStatus::Line, "a\0b"s, 4},
    {"Exactly1024AndCrLf", k1024 + "\r\nmore", ReadStatus::Line, k1024, 1026},
    {"Euro1024", repeated("\xe2\x82\xac", 1024) + "\nmore", ReadStatus::Line,
        repeated("\xe2\x82\xac", 1024), 3073},
    {"Emoji1024", repeated("\xf0\x9f\x98\x80", 1024) + "\r\n", ReadStatus::Line,
        repeated("\xf0\x9f\x98\x80", 1024), 4098},
    // Past the limit, reading stops at the first character too many.
    {"Characters1025", k1024 + "a\n", ReadStatus::TooLong, "", 1025},
    {"TwoCarriageReturnsAfter1024", k1024 + "\r\r\n", ReadStatus::TooLong, "", 1026},
    {"Characters40000", std::string(40000, 'a') + "\n", ReadStatus::TooLong, "", 1025},
    {"ContinuationBytesOnly", std::string(9000, '\x80'), ReadStatus::TooLong, "", 4097},
    {"TenMegabytesWithoutALineEnd", std::string(10 * 1024 * 1024, 'a'), ReadStatus::TooLong, "",
        1025},
};

class PipedInput : public testing::TestWithParam<InputCase>
{
};

// Writes the row's input to a file, makes it standard input, reads one line and checks the status,
// the text and the position reached.
TEST_P(PipedInput, ReadsOneLineWithinTheLimit)
{
    const InputCase& expected = GetParam();
    platform_test::ScratchFolder scratch;
    const fs::path file = scratch.path() / "input";
    platform_test::writeFile(file, expected.input);

    // Declared after scratch and so destroyed before it: standard input is restored and the file
    // closed before the ScratchFolder's own destructor runs.
    const StandardInputFrom input(file);
    // A redirected file must not be taken for a terminal.
    EXPECT_FALSE(password_os::inputIsTerminal());
    password_os::SecretLine line;
    const password_os::ReadResult read = password_os::readPipedLine(line);
    // Stops here when the read itself failed, because the status below exists only in a successful
    // result.
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, expected.status);
    // The text is compared for a Line only; for the other outcomes the table makes no claim about
    // what the buffer holds.
    if (expected.status == ReadStatus::Line) {
        EXPECT_EQ(line.view(), expected.line);
    }
    // Checked for each outcome, including TooLong, where it shows that ten megabytes without a
    // line end are not read through.
    EXPECT_EQ(input.consumed(), expected.consumed);
}

INSTANTIATE_TEST_SUITE_P(Table, PipedInput, testing::ValuesIn(kInputs),
    [](const auto& info) { return std::string(info.param.label); });

// Looks at the buffer's old bytes after clear(), to show that they are overwritten and not merely
// that the length is set to zero. The line must therefore keep its buffer across clear(); if it
// released it there, this read would be invalid.
TEST(SecretLine, IsWipedWhenCleared)
{
    password_os::SecretLine line;
    for (const char c : std::string("secret"))
        ASSERT_TRUE(line.push(c));
    // Taken after the last push, so it points to the buffer as it stands when clear() runs.
    const char* bytes = line.view().data();
    line.clear();
    EXPECT_TRUE(line.empty());
    // Six is the length of "secret"; each of its bytes must now be zero.
    EXPECT_EQ(std::string(bytes, 6), std::string(6, '\0'));
}

// cmd.exe writes a pipe in the console's code page: a password that is not UTF-8 then gets a
// hint naming that code page and the fix; without a console or with the UTF-8 code page there
// is nothing to add.
TEST(PipedEncoding, NamesTheConsoleCodePageAndTheFix)
{
    // The code page is passed as a number, so the test needs no console of its own. Only the parts
    // a user acts on are checked.
    const std::string hint = password_os::codePageHint(850);
    EXPECT_NE(hint.find("must be UTF-8"), std::string::npos) << hint;
    EXPECT_NE(hint.find("code page is 850"), std::string::npos) << hint;
    EXPECT_NE(hint.find("chcp 65001"), std::string::npos) << hint;
    // 0 stands for no console and 65001 is the UTF-8 code page; both must give an empty hint.
    EXPECT_EQ(password_os::codePageHint(0), "");
    EXPECT_EQ(password_os::codePageHint(65001), "");
}

// --- Editing a line at a terminal ------------------------------------------------------

struct EditCase
{
    // Used as the test's name, like the labels of the other tables.
    const char* label;
    std::string typed; // with the terminal's default keys: DEL erases, ^U kills, ^W, ^D
    // The step returned for the last typed byte; the bytes before it must all return More.
    password_os::TerminalLineEditor::Step last;
    // What the line holds at that moment. For TooLong this is the text up to the limit, without
    // the byte that went past it.
    std::string line;
};

using Step = password_os::TerminalLineEditor::Step;
// One character of four UTF-8 bytes, the longest form, so that erasing and counting are tested
// with the most bytes a character can have.
const std::string kEmoji = "\xf0\x9f\x98\x80";

// "Mille Zz", ^W, "Z9" gives "Mille Z9": the word goes and the blank before it stays. Emoji1025
// ends at \xf0, the first byte of the 1,025th character, since a character is counted when it
// begins. ErasedBackWithinTheLimit fills the 1,024 places, erases one and types one again, which
// shows that erasing gives the place back.
const EditCase kEdits[] = {
    {"PlainLine", "Kanta 50\n", Step::LineEnded, "Kanta 50"},
    {"CarriageReturnEnds", "Kanta\r", Step::LineEnded, "Kanta"},
    {"EraseOneLetter", "Kantaa\x7f\n", Step::LineEnded, "Kanta"},
    {"EraseAWholeTwoByteCharacter",
        "S\xc3\xa4\x7f"
        "a\n",
        Step::LineEnded, "Sa"},
    {"EraseAWholeFourByteCharacter", "a" + kEmoji + "\x7f\n", Step::LineEnded, "a"},
    {"EraseOnAnEmptyLine",
        "\x7f\x7f"
        "a\n",
        Step::LineEnded, "a"},
    {"KillTheLine", "wrong\x15right\n", Step::LineEnded, "right"},
    {"EraseAWord", "Mille Zz\x17Z9\n", Step::LineEnded, "Mille Z9"},
    {"EndOfFileOnAnEmptyLine", "\x04", Step::InputEnded, ""},
    {"EndOfFileWithinALineIsIgnored",
        "ab\x04"
        "c\n",
        Step::LineEnded, "abc"},
    // Longer than the terminal's canonical line buffer (4,095 bytes), which cut it.
    {"Emoji1024", repeated(kEmoji, 1024) + "\n", Step::LineEnded, repeated(kEmoji, 1024)},
    {"Emoji1025", repeated(kEmoji, 1024) + "\xf0", Step::TooLong, repeated(kEmoji, 1024)},
    {"ErasedBackWithinTheLimit",
        std::string(1024, 'k')
            + "\x7f"
              "k\n",
        Step::LineEnded, std::string(1024, 'k')},
    {"Characters1025", std::string(1025, 'k'), Step::TooLong, std::string(1024, 'k')},
    // Other control characters are kept, to be refused as such.
    {"TabKept", "a\tb\n", Step::LineEnded, "a\tb"},
};

// Shares its name with the plain TEST further down, which does not use this class.
class TerminalEditing : public testing::TestWithParam<EditCase>
{
};

// Feeds the typed bytes one at a time, as a terminal in raw mode would deliver them, and stops at
// the first step that is not More.
TEST_P(TerminalEditing, EditsAsTheCanonicalModeWould)
{
    const EditCase& expected = GetParam();
    password_os::SecretLine line;
    password_os::TerminalLineEditor editor(line, password_os::EditingKeys {});
    Step step = Step::More;
    std::size_t fed = 0;
    // Counts each byte handed over, including the one that ended the loop.
    while (fed < expected.typed.size() && step == Step::More)
        step = editor.add(expected.typed[fed++]);
    EXPECT_EQ(step, expected.last);
    // Together with the step this shows that the outcome came with the last byte and not earlier:
    // for Characters1025 the editor must take 1,024 bytes and refuse the 1,025th.
    EXPECT_EQ(fed, expected.typed.size()) << "stopped early";
    EXPECT_EQ(line.view(), expected.line);
}

INSTANTIATE_TEST_SUITE_P(Table, TerminalEditing, testing::ValuesIn(kEdits),
    [](const auto& info) { return std::string(info.param.label); });

// With each editing key given as -1, the bytes that erase, kill, erase a word and end the input by
// default must stay in the line as ordinary text.
TEST(TerminalEditing, KeysSwitchedOffAreKeptAsText)
{
    password_os::SecretLine line;
    password_os::TerminalLineEditor editor(line, password_os::EditingKeys {-1, -1, -1, -1});
    for (const char c : std::string("a\x7f\x15\x17\x04"))
        ASSERT_EQ(editor.add(c), Step::More);
    EXPECT_EQ(line.view(), "a\x7f\x15\x17\x04");
}

// --- The system setting --------------------------------------------------------------------

#ifndef _WIN32

using platform_test::ScratchFolder;

// A settings folder in a scratch folder, as Qt's settings folder stands for it.
class PosixSetting : public testing::Test
{
protected:
    // The members below are initialised before this body runs, so root already has its path here.
    // The settings folder exists from the start; the vilkotti folder inside it does not, which is
    // the plain Absent case.
    PosixSetting()
    {
        fs::create_directory(root);
        // Set explicitly, because the mode of a new folder depends on the umask of whoever runs
        // the tests, and the verdicts depend on the mode.
        fs::permissions(root, fs::perms(0755));
    }

    // Makes the vilkotti folder with a mode the reader accepts. An existing folder is no error;
    // its mode is set to 0755 all the same.
    void makeFolder() const
    {
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms(0755));
    }
    void writeSetting(const std::string& text) const
    {
        makeFolder();
        platform_test::writeFile(file, text);
    }
    // Passes the scratch folder as well as root. FolderAboveWritableByEveryone shows that its mode
    // enters into the verdict.
    password_os::SettingPlace place() const
    {
        return password_os::testPlace(root.string(), scratch.path().string());
    }
    // Reads the setting with a time limit, so a call that blocks on a FIFO or a device fails its
    // test instead of stopping the whole run.
    password_os::StoredSetting read() const
    {
        // Copied into the lambda by value, so the call does not refer to the fixture.
        const password_os::SettingPlace at = place();
        const auto result = platform_test::runWithin(
            kNoHang, [at] { return password_os::readSystemSetting(at); });
        if (!result) {
            // ADD_FAILURE and not an ASSERT, because the ASSERT macros return without a value and
            // this function has to return one.
            ADD_FAILURE() << "reading the setting hung";
            // An ordinary error, which stateOf turns into Damaged. The test has already been
            // marked as failed, even if its row expects Damaged.
            return vilkotti::Unexpected {std::string("hung")};
        }
        return *result;
    }
    using Written = vilkotti::Expected<void, password_os::WriteFailure>;
    // Writes kHash at the test's place. Without an argument the notice function is empty, for
    // tests that do not look at the messages.
    Written write(const std::function<void(const std::string&)>& notice = {}) const
    {
        return password_os::writeSystemSetting(place(), kHash, notice);
    }
    // Collects the notices in order. The vector is used only during the call, and the pointer must
    // not be null.
    Written write(std::vector<std::string>* notices) const
    {
        return write([notices](const std::string& text) { notices->push_back(text); });
    }

    // Must stay the first member: root, folder and file are each built from the one before, and
    // members are initialised in the order of their declaration.
    ScratchFolder scratch;
    const fs::path root = scratch.path() / "xdg";
    const fs::path folder = root / "vilkotti";
    const fs::path file = folder / "vilkotti.conf";
};

// What is at the place of the setting, made by a fixture, and the verdict.
struct PlaceCase
{
    const char* label;
    // Runs after the fixture has made root with mode 0755 and gets both paths, so a case can also
    // change or replace the folders above the setting.
    std::function<void(const fs::path& root, const fs::path& scratch)> make;
    SettingState state;
};

// The version for the tables, which have no fixture object. Unlike the fixture's own makeFolder()
// it leaves the folder's mode to the umask, so a case about the folder's mode sets it afterwards.
void makeFolder(const fs::path& root)
{
    fs::create_directory(root / "vilkotti");
}

// Writes a file whose text is valid, so that a Damaged verdict on it must come from its place,
// type or mode.
void writeValid(const fs::path& file)
{
    platform_test::writeFile(file, password_test::settingFile(kHash));
}

// The settings folder as the link xdg -> a/xdg, itself the relative link a/xdg -> ../b/xdg, to
// a folder holding a valid setting; a and b get the modes given.
void linkChain(const fs::path& root, const fs::path& scratch, int aMode, int bMode)
{
    // The folder made by the fixture has to go first, since the link takes its name. It is still
    // empty at this point, which fs::remove requires.
    fs::remove(root);
    fs::create_directories(scratch / "a");
    fs::create_directories(scratch / "b/xdg/vilkotti");
    fs::permissions(scratch / "b/xdg/vilkotti", fs::perms(0755));
    writeValid(scratch / "b/xdg/vilkotti/vilkotti.conf");
    // A relative target is resolved from the folder holding the link, here scratch/a, so
    // "../b/xdg" leads to scratch/b/xdg.
    fs::create_directory_symlink("../b/xdg", scratch / "a/xdg");
    fs::create_directory_symlink(scratch / "a/xdg", root);
    // Folder a holds the second link and folder b the final target. Their modes are given
    // separately, so a case can open just one of the two to other users.
    fs::permissions(scratch / "a", fs::perms(aMode));
    fs::permissions(scratch / "b", fs::perms(bMode));
}

// Absent is the verdict that lets the shipped password count, so these cases mark out how little
// leads to it: a name that is missing below folders nobody else can write. Whatever is there but
// is no acceptable setting must come out as Damaged.
const PlaceCase kPlaces[] = {
    {"NoFolder", [](const fs::path&, const fs::path&) {}, SettingState::Absent},
    {"FolderWithoutFile", [](const fs::path& root, const fs::path&) { makeFolder(root); },
        SettingState::Absent},
    {"ValidFile",
        [](const fs::path& root, const fs::path&) {
            makeFolder(root);
            writeValid(root / "vilkotti/vilkotti.conf");
        },
        SettingState::Present},
    {"EmptyFile",
        [](const fs::path& root, const fs::path&) {
            makeFolder(root);
            platform_test::writeFile(root / "vilkotti/vilkotti.conf", "");
        },
        SettingState::Damaged},
    {"Folder",
        [](const fs::path& root, const fs::path&) {
            // A folder under the file's name; create_directories also makes the vilkotti folder
            // above it.
            fs::create_directories(root / "vilkotti/vilkotti.conf");
        },
        SettingState::Damaged},
    {"Fifo",
        [](const fs::path& root, const fs::path&) {
            makeFolder(root);
            // Opening a FIFO for reading normally waits until someone opens it for writing, and
            // nobody does here. A reader that opens it plainly would run into the time limit.
            ASSERT_EQ(mkfifo((root / "vilkotti/vilkotti.conf").c_str(), 0644), 0);
        },
        SettingState::Damaged},
    {"Socket",
        [](const fs::path& root, const fs::path&) {
            makeFolder(root);
            // Binding a local socket to a path creates an entry of type socket there.
            const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            const std::string path = (root / "vilkotti/vilkotti.conf").string();
            // The path field of sockaddr_un is short, about a hundred bytes. A longer scratch path
            // stops the fixture here and is not cut off; "less than" leaves room for the final
            // zero byte, which the initialisation with {} provides.
            ASSERT_LT(path.size(), sizeof address.sun_path);
            path.copy(address.sun_path, path.size());
            ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            // Closing the socket does not remove its entry, so the reader still finds it.
            close(sock);
        },
        SettingState::Damaged},
    {"LinkToADevice",
        [](const fs::path& root, const fs::path&) {
            makeFolder(root);
            // Reading /dev/zero never reaches an end, so a reader that followed the link and read
            // to the end of the file would not return.
            fs::create_symlink("/dev/zero", root / "vilkotti/vilkotti.conf");
        },
        SettingState::Damaged},
    {"SymlinkLoop",
        [](const fs::path& root, const fs::path&) {
            makeFolder(root);
            // The link names itself, so following it fails with an error other than "no such file"
            // and must not pass for a missing setting.
            fs::create_symlink("vilkotti.conf", root / "vilkotti/vilkotti.conf");
        },
        SettingState::Damaged},
    {"DanglingLink",
        [](const fs::path& root, const fs::path& scratch) {
            makeFolder(root);
            // Following this link gives "no such file", just as a missing file would. The entry is
            // there all the same, so the verdict must be Damaged and not Absent.
            fs::create_symlink(scratch / "nowhere", root / "vilkotti/vilkotti.conf");
        },
        SettingState::Damaged},
    {"LinkToAValidFile",
        [](const fs::path& root, const fs::path& scratch) {
            makeFolder(root);
            writeValid(scratch / "elsewhere.conf");
            // The target's text is valid, so the refusal rests on the file being a link and on
            // nothing else.
            fs::create_symlink(scratch / "elsewhere.conf", root / "vilkotti/vilkotti.conf");
        },
        SettingState::Damaged},
    {"FolderIsALink",
        [](const fs::path& root, const fs::path& scratch) {
            fs::create_directory(scratch / "other");
            writeValid(scratch / "other/vilkotti.conf");
            // The same rule for the vilkotti folder itself: a link there is refused although it
            // leads to a valid file. The settings folder above may be a link, as
            // LinkedSettingsFolder shows.
            fs::create_directory_symlink(scratch / "other", root / "vilkotti");
        },
        SettingState::Damaged},
    {"FolderIsADanglingLink",
        [](const fs::path& root, const fs::path& scratch) {
            fs::create_directory_symlink(scratch / "nowhere", root / "vilkotti");
        },
        SettingState::Damaged},
    {"FolderIsAFile",
        [](const fs::path& root, const fs::path&) {
            platform_test::writeFile(root / "vilkotti", "x");
        },
        SettingState::Damaged},
    {"LargerThan64KiB",
        [](const fs::path& root, const fs::path&) {
            makeFolder(root);
            // The hash comes first and is valid; the comment after it takes the file past 65,536
            // bytes. A reader that stopped at the limit and parsed what it had would wrongly
            // report Present.
            platform_test::writeFile(root / "vilkotti/vilkotti.conf",
                "[login]\npasswordHash=\"" + kHash + "\"\n;" + std::string(70000, 'x') + '\n');
        },
        SettingState::Damaged},
    // Anyone who could write there could have put the setting there, or taken it away.
    {"FileWritableByEveryone",
        [](const fs::path& root, const fs::path&) {
            makeFolder(root);
            writeValid(root / "vilkotti/vilkotti.conf");
            // Set after writing, as the mode given when a file is created would be reduced by the
            // umask.
            fs::permissions(root / "vilkotti/vilkotti.conf", fs::perms(0666));
        },
        SettingState::Damaged},
    {"FileWritableByItsGroup",
        [](const fs::path& root, const fs::path&) {
            makeFolder(root);
            writeValid(root / "vilkotti/vilkotti.conf");
            fs::permissions(root / "vilkotti/vilkotti.conf", fs::perms(0664));
        },
        SettingState::Damaged},
    {"FolderWritableByEveryone",
        [](const fs::path& root, const fs::path&) {
            makeFolder(root);
            writeValid(root / "vilkotti/vilkotti.conf");
            fs::permissions(root / "vilkotti", fs::perms(0777));
        },
        SettingState::Damaged},
    {"EmptyFolderWritableByEveryone",
        [](const fs::path& root, const fs::path&) {
            makeFolder(root);
            // There is no file here, yet the verdict is not Absent: where everyone may write, a
            // missing file proves nothing, as anyone could have removed it.
            fs::permissions(root / "vilkotti", fs::perms(0777));
        },
        SettingState::Damaged},
    {"SettingsFolderWritableByItsGroup",
        [](const fs::path& root, const fs::path&) {
            makeFolder(root);
            writeValid(root / "vilkotti/vilkotti.conf");
            fs::permissions(root, fs::perms(0775));
        },
        SettingState::Damaged},
    {"StickySettingsFolderWritableByEveryone",
        [](const fs::path& root, const fs::path&) { fs::permissions(root, fs::perms(01777)); },
        SettingState::Damaged},
    {"FolderAboveWritableByEveryone",
        [](const fs::path& root, const fs::path& scratch) {
            makeFolder(root);
            writeValid(root / "vilkotti/vilkotti.conf");
            // Only the folder above root is open to others. Whoever can write there can rename
            // root and put another in its place, so the modes of root and the file do not help.
            fs::permissions(scratch, fs::perms(0777));
        },
        SettingState::Damaged},
    // Nothing is believed missing before every folder above is known to be the administrator's:
    // whoever could write one could have moved the settings folder, or a link, aside.
    {"NoSettingsFolderInAFolderEveryoneMayWrite",
        [](const fs::path& root, const fs::path& scratch) {
            // With root gone, the scratch folder is the lowest one that exists, and its mode
            // decides.
            fs::remove(root);
            fs::permissions(scratch, fs::perms(0777));
        },
        SettingState::Damaged},
    {"NoSettingsFolderInAFolderItsGroupMayWrite",
        [](const fs::path& root, const fs::path& scratch) {
            fs::remove(root);
            fs::create_directories(scratch / "up");
            fs::permissions(scratch, fs::perms(0775));
        },
        SettingState::Damaged},
    // xdg -> a/xdg -> b/xdg: each folder that holds a link is checked, as is the link's target.
    {"LinkedSettingsFolder",
        [](const fs::path& root, const fs::path& scratch) { linkChain(root, scratch, 0755, 0755); },
        SettingState::Present},
    {"LinkHeldInAFolderEveryoneMayWrite",
        [](const fs::path& root, const fs::path& scratch) { linkChain(root, scratch, 0777, 0755); },
        SettingState::Damaged},
    {"LinkTargetInAFolderItsGroupMayWrite",
        [](const fs::path& root, const fs::path& scratch) { linkChain(root, scratch, 0755, 0775); },
        SettingState::Damaged},
    {"DanglingLinkHeldInAFolderEveryoneMayWrite",
        [](const fs::path& root, const fs::path& scratch) {
            linkChain(root, scratch, 0777, 0755);
            // Removes the end of the chain but keeps both links. The folder holding the second
            // link is writable by everyone, so the missing target is not believed.
            fs::remove_all(scratch / "b/xdg");
        },
        SettingState::Damaged},
    {"DanglingLinkedSettingsFolder",
        [](const fs::path& root, const fs::path& scratch) {
            linkChain(root, scratch, 0755, 0755);
            // The same broken chain with modes that keep others out. Now the target is truly
            // missing, and the verdict is Absent; the row above differs only in the mode of a.
            fs::remove_all(scratch / "b/xdg");
        },
        SettingState::Absent},
    {"ReadOnlyForOthers",
        [](const fs::path& root, const fs::path&) {
            makeFolder(root);
            writeValid(root / "vilkotti/vilkotti.conf");
            fs::permissions(root / "vilkotti/vilkotti.conf", fs::perms(0444));
            // Done last, since an ordinary user could no longer create the file in a folder of
            // mode 0555. Reading must not ask for write permission on either.
            fs::permissions(root / "vilkotti", fs::perms(0555));
        },
        SettingState::Present},
};

// WithParamInterface and not TestWithParam, because PosixSetting already derives from
// testing::Test and a second such base would be ambiguous.
class SettingPlaces : public PosixSetting, public testing::WithParamInterface<PlaceCase>
{
};

TEST_P(SettingPlaces, AreReadWithoutBlocking)
{
    // Builds the row's place on top of what the fixture's constructor made.
    GetParam().make(root, scratch.path());
    const password_os::StoredSetting stored = read();
    EXPECT_EQ(stateOf(stored), GetParam().state) << problemOf(stored);
    if (stateOf(stored) == SettingState::Present) {
        // The first star opens the result, the second the optional inside it; the test of the
        // state above makes both valid.
        EXPECT_EQ(**stored, kHash);
    }
    if (stateOf(stored) == SettingState::Damaged) {
        // A damaged setting must come with a reason to show, whatever was wrong.
        EXPECT_FALSE(stored.error().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SettingPlaces, testing::ValuesIn(kPlaces),
    [](const auto& info) { return std::string(info.param.label); });

// Here the settings folder itself is a plain file. That is not the same as a missing folder, and
// the next test gives the verdict for that one.
TEST_F(PosixSetting, SettingsFolderThatIsAFileIsDamaged)
{
    platform_test::writeFile(scratch.path() / "plain", "x");
    const std::string at = (scratch.path() / "plain").string();
    EXPECT_EQ(stateOf(password_os::readSystemSetting(password_os::testPlace(at, at))),
        SettingState::Damaged);
}

// The missing folder lies in the scratch folder, whose mode is left alone, so its absence can be
// believed.
TEST_F(PosixSetting, MissingSettingsFolderIsAbsent)
{
    const std::string at = (scratch.path() / "missing").string();
    EXPECT_EQ(stateOf(password_os::readSystemSetting(password_os::testPlace(at, at))),
        SettingState::Absent);
}

// With root removed and the scratch folder open to everyone, the answer hangs on the folder the
// process stands in. A reader that looked only at the names within "xdg" would find nothing wrong
// and report Absent.
TEST_F(PosixSetting, RelativePlaceIsCheckedFromTheWorkingFolder)
{
    fs::remove(root);
    fs::permissions(scratch.path(), fs::perms(0777));
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process, so it is put back right after the read and
    // before the expectation.
    fs::current_path(scratch.path());
    const auto stored
        = password_os::readSystemSetting(password_os::testPlace("xdg", scratch.path().string()));
    fs::current_path(before);
    EXPECT_EQ(stateOf(stored), SettingState::Damaged);
}

// Under an administrator's strict umask the setting is written readable by every user, in a
// folder every user can search, whether the write makes the folder or finds it private with a
// damaged setting; nothing but the setting and its lock is left there.
struct UmaskCase
{
    const char* label;
    // Prepares the folder before the strict umask is set, so the umask affects only the write
    // under test.
    std::function<void(const fs::path& root)> make;
};

// Both rows must end in the same state. The second starts from modes 0700 and 0600, which the
// write has to widen, and from a file without a hash, which it has to replace.
const UmaskCase kStrictUmask[] = {
    {"FolderMadeByTheWrite", [](const fs::path&) {}},
    {"PrivateFolderAndDamagedSetting",
        [](const fs::path& root) {
            makeFolder(root);
            platform_test::writeFile(root / "vilkotti/vilkotti.conf", "[other]\nkey=1\n");
            fs::permissions(root / "vilkotti/vilkotti.conf", fs::perms(0600));
            fs::permissions(root / "vilkotti", fs::perms(0700));
        }},
};

class StrictUmask : public PosixSetting, public testing::WithParamInterface<UmaskCase>
{
};

TEST_P(StrictUmask, WritesReadableByEveryone)
{
    GetParam().make(root);
    // With this umask a file asked for as 0666 becomes 0600 and a folder asked for as 0777 becomes
    // 0700. The modes checked below therefore come about only if the write sets them itself.
    const mode_t before = umask(077);
    const Written result = write();
    // Restored before the first ASSERT, which could leave the test and pass the strict umask on to
    // the tests after it.
    umask(before);
    ASSERT_TRUE(result) << result.error().cause;
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0644));
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms(0755));
    const password_os::StoredSetting stored = read();
    // Reads the setting back through the ordinary reader, so the modes the write chose must also
    // satisfy the reader's own checks.
    ASSERT_EQ(stateOf(stored), SettingState::Present) << problemOf(stored);
    EXPECT_EQ(**stored, kHash);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A folder is listed in no particular order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> {"vilkotti.conf", "vilkotti.conf.lock"}));
    // The lock file stays private even though the setting beside it is readable by all.
    EXPECT_EQ(fs::status(folder / "vilkotti.conf.lock").permissions(), fs::perms(0600));
}

INSTANTIATE_TEST_SUITE_P(Table, StrictUmask, testing::ValuesIn(kStrictUmask),
    [](const auto& info) { return std::string(info.param.label); });

// A leftover is recognised by its name and its text together, and the files here fail one or the
// other: most of the kept ones hold a whole setting under a name that does not fit, and the last
// has a fitting name but other text.
TEST_F(PosixSetting, RemovesOnlyWhatAKilledRunLeftAndSaysSo)
{
    writeSetting("[login]\npasswordHash=old\n");
    const std::string whole = password_os::formatSettingFile(kHash);
    // What a killed run leaves: its temporary name, its text, whole or cut short.
    const std::vector<std::string> leftBehind {
        "vilkotti.conf.vilkotti-passwd-AbC123xyZ789", "vilkotti.conf.vilkotti-passwd-000000000000"};
    platform_test::writeFile(folder / leftBehind[0], whole);
    // A write can be cut off at any point, so the beginning of the setting's text must be
    // recognised too.
    platform_test::writeFile(folder / leftBehind[1], whole.substr(0, 150));
    // The administrator's own files, whatever they are called or hold, stay.
    const std::vector<std::string> kept {"vilkotti.conf.backup", "vilkotti.conf.before",
        "vilkotti.conf.202701", "vilkotti.conf.AbC123", "vilkotti.conf.new-xyz789",
        "vilkotti.conf.vilkotti-passwd-notes", "vilkotti.conf.vilkotti-passwd-mine12345678"};
    // "mine12345678" has twelve letters and digits, just like the names of the leftovers; only its
    // text, "my notes", tells that it belongs to someone.
    for (const std::string& name : kept)
        platform_test::writeFile(folder / name, name == kept.back() ? "my notes\n" : whole);
    // A folder with a fitting name, which must stay because it is not a file.
    fs::create_directory(folder / "vilkotti.conf.vilkotti-passwd-Dir123456789");

    std::vector<std::string> notices;
    ASSERT_TRUE(write(&notices));
    for (const std::string& name : leftBehind)
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_TRUE(fs::is_directory(folder / "vilkotti.conf.vilkotti-passwd-Dir123456789"));
    // One notice for each file removed and none for the kept ones. An ASSERT, so that a wrong
    // count ends the test before the texts are gone through.
    ASSERT_EQ(notices.size(), leftBehind.size());
    for (const std::string& notice : notices) {
        EXPECT_NE(notice.find("Removed " + folder.string() + "/vilkotti.conf.vilkotti-passwd-"),
            std::string::npos)
            << notice;
        EXPECT_NE(
            notice.find("an interrupted run of vilkotti-passwd left behind"), std::string::npos)
            << notice;
    }
}

// A run refused: the cause is named, permission only when it was the cause, and every file is
// as it was.
struct RefusalCase
{
    const char* label;
    std::function<void(const fs::path& root, const fs::path& scratch)> make;
    // A part of the message that must appear in the failure's cause; the rest of the wording is
    // left open.
    std::string cause;
};

// These rows largely repeat the places the reader calls damaged, so that the write does not put a
// setting where the reader would not accept it. Two go further and refuse folders that not every
// user can search, since the setting has to be readable by all.
const RefusalCase kRefusals[] = {
    {"FolderAtThePath",
        [](const fs::path& root, const fs::path&) {
            fs::create_directories(root / "vilkotti/vilkotti.conf");
        },
        "Is a directory"},
    {"FifoAtThePath",
        [](const fs::path& root, const fs::path&) {
            makeFolder(root);
            // Opening a FIFO can block for a writer as well, so the test below runs the write with
            // a time limit.
            ASSERT_EQ(mkfifo((root / "vilkotti/vilkotti.conf").c_str(), 0644), 0);
        },
        "a FIFO"},
    {"LinkAtTheFile",
        [](const fs::path& root, const fs::path& scratch) {
            makeFolder(root);
            platform_test::writeFile(scratch / "target", "private");
            // The private mode and the text are both recorded by snapshot(), so a write or a
            // change of mode through the link would show.
            fs::permissions(scratch / "target", fs::perms(0600));
            fs::create_symlink(scratch / "target", root / "vilkotti/vilkotti.conf");
        },
        "symbolic link"},
    {"DanglingLinkAtTheFile",
        [](const fs::path& root, const fs::path& scratch) {
            makeFolder(root);
            // The target does not exist, and opening the link with permission to create would make
            // it. The snapshot would then list a new file named "created".
            fs::create_symlink(scratch / "created", root / "vilkotti/vilkotti.conf");
        },
        "symbolic link"},
    {"LinkAtTheFolder",
        [](const fs::path& root, const fs::path& scratch) {
            fs::create_directory(scratch / "private");
            // A write that followed the link and opened the folder to every user would change this
            // 0700, which the snapshot records.
            fs::permissions(scratch / "private", fs::perms(0700));
            fs::create_directory_symlink(scratch / "private", root / "vilkotti");
        },
        "symbolic link"},
    {"LinkAtTheLock",
        [](const fs::path& root, const fs::path& scratch) {
            makeFolder(root);
            platform_test::writeFile(scratch / "target", "private");
            // The lock is opened before the setting is touched and must not be opened through a
            // link either, or the other file would be the one locked or changed.
            fs::create_symlink(scratch / "target", root / "vilkotti/vilkotti.conf.lock");
        },
        "symbolic link"},
    {"FolderIsAFile",
        [](const fs::path& root, const fs::path&) {
            platform_test::writeFile(root / "vilkotti", "x");
        },
        "not a folder"},
    {"SettingsFolderNotSearchable",
        [](const fs::path& root, const fs::path&) { fs::permissions(root, fs::perms(0700)); },
        "cannot be searched by every user"},
    {"FolderWritableByEveryone",
        [](const fs::path& root, const fs::path&) {
            makeFolder(root);
            fs::permissions(root / "vilkotti", fs::perms(0777));
        },
        "can be written by every user (mode 0777), so others could replace the setting; let "
        "only root write it (chmod go-w"},
    {"SettingsFolderWritableByItsGroup",
        [](const fs::path& root, const fs::path&) { fs::permissions(root, fs::perms(0775)); },
        "xdg can be written by its group (mode 0775)"},
    {"FolderAboveWritableByEveryone",
        [](const fs::path&, const fs::path& scratch) { fs::permissions(scratch, fs::perms(0777)); },
        "can be written by every user (mode 0777)"},
    {"NoSettingsFolderInAFolderEveryoneMayWrite",
        [](const fs::path& root, const fs::path& scratch) {
            fs::remove(root);
            fs::permissions(scratch, fs::perms(0777));
        },
        "can be written by every user (mode 0777)"},
    {"LinkHeldInAFolderEveryoneMayWrite",
        [](const fs::path& root, const fs::path& scratch) { linkChain(root, scratch, 0777, 0755); },
        "/a can be written by every user (mode 0777)"},
    // Others could not reach the setting through it.
    {"FolderAboveNotSearchable",
        [](const fs::path&, const fs::path& scratch) { fs::permissions(scratch, fs::perms(0750)); },
        "cannot be searched by every user (mode 0750)"},
};

// Every entry under a folder, with its type, mode, size, link target and contents.
std::vector<std::string> snapshot(const fs::path& top)
{
    std::vector<std::string> entries;
    const auto end = fs::recursive_directory_iterator();
    // The iterator does not go into folders reached through links, so a link is listed as one
    // entry. The top folder itself is not listed, only what lies under it.
    for (auto it = fs::recursive_directory_iterator(top); it != end; ++it) {
        struct stat info = {};
        // lstat describes a link itself, where stat would describe its target.
        lstat(it->path().c_str(), &info);
        // The mode number holds the type as well as the permissions, so a file replaced by a
        // folder shows up even under the same name.
        std::string entry = fs::relative(it->path(), top).string() + " "
            + std::to_string(info.st_mode) + " " + std::to_string(info.st_size);
        if (S_ISLNK(info.st_mode))
            entry += " -> " + fs::read_symlink(it->path()).string();
        else if (S_ISREG(info.st_mode)) {
            // Contents are read from regular files only; opening the FIFO of one of the cases here
            // would block the test.
            std::ifstream stream(it->path(), std::ios::binary);
            entry += " " + std::string(std::istreambuf_iterator<char>(stream), {});
        }
        entries.push_back(entry);
    }
    // Sorted, so that two snapshots can be compared directly although the listing order is not
    // fixed.
    std::sort(entries.begin(), entries.end());
    return entries;
}

class Refusals : public PosixSetting, public testing::WithParamInterface<RefusalCase>
{
};

TEST_P(Refusals, NameTheCauseAndChangeNothing)
{
    // The fixture runs before the first snapshot, so the comparison covers the write alone.
    GetParam().make(root, scratch.path());
    const std::vector<std::string> before = snapshot(scratch.path());
    const auto result = platform_test::runWithin(kNoHang, [this] { return write(); });
    // The outer result tells whether the call came back in time, the inner one on the next line
    // whether the write succeeded; it must not have.
    ASSERT_TRUE(result) << "the write hung";
    ASSERT_FALSE(*result);
    const password_os::WriteFailure& failure = result->error();
    EXPECT_NE(failure.cause.find(GetParam().cause), std::string::npos) << failure.cause;
    // In none of these cases is lack of permission the cause, so the flag that would blame it must
    // stay false.
    EXPECT_FALSE(failure.permissionDenied) << failure.cause;
    // Also shows that a refused run leaves no lock file, no temporary file and no new folder
    // behind.
    EXPECT_EQ(snapshot(scratch.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Table, Refusals, testing::ValuesIn(kRefusals),
    [](const auto& info) { return std::string(info.param.label); });

// The test plays the other run: it holds the lock, and the write must announce that it waits
// before it blocks.
TEST_F(PosixSetting, SaysWhenItWaitsForAnotherRun)
{
    makeFolder();
    // A separate open of the lock file. flock belongs to the open file and not to the process, so
    // this lock also holds off the write made from the same process.
    const int lock
        = open((folder / "vilkotti.conf.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    // Let go once the write says it waits, as the other run would finish.
    std::vector<std::string> notices;
    // The notice is the signal to let go. If it came only after the wait, nothing would release
    // the lock and the write would not return.
    const Written result = write([&notices, lock](const std::string& text) {
        notices.push_back(text);
        flock(lock, LOCK_UN);
    });
    close(lock);
    ASSERT_TRUE(result) << result.error().cause;
    // Exactly one notice: the wait is announced once, and nothing else was found to report.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("Waiting for another run of vilkotti-passwd"), std::string::npos);
    EXPECT_NE(notices[0].find("vilkotti.conf.lock"), std::string::npos);
}

// A lock file left on disk does not mean that someone holds it. The lock ends with the process
// that took it, even one killed without a chance to tidy up.
TEST_F(PosixSetting, DoesNotWaitForAKilledRun)
{
    makeFolder();
    // Lets the child tell the parent that it has the lock; without it the kill could come before
    // the lock was taken and the test would show nothing.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        const int lock = open((folder / "vilkotti.conf.lock").c_str(), O_RDWR | O_CREAT, 0600);
        flock(lock, LOCK_EX);
        (void)!::write(ready[1], "x", 1);
        // Keeps the child alive, and the lock with it, until the signal comes.
        pause();
        _exit(0);
    }
    char byte = 0;
    // Blocks until the child has written its byte, which it does after taking the lock.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    // SIGKILL cannot be caught, so the child runs no clean-up code.
    kill(holder, SIGKILL);
    // Returns once the child has ended. Its descriptors are closed by then and the lock is free,
    // so the write below does not race with the dying process.
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);

    // Not a moment's wait: it would have said so.
    std::vector<std::string> notices;
    ASSERT_TRUE(write(&notices));
    EXPECT_TRUE(notices.empty());
}

#ifdef __linux__
// The verdict on `place` in a child process in a user namespace of its own, where the user it
// runs as is `inside` and nobody else is mapped (as unshare --user, bubblewrap and Flatpak make
// them): the machine's root, who owns / and /etc, shows there as the overflow id 65534. Run as
// root, the child first becomes the ordinary user `kStranger`, who owns `own`. -1 when the
// namespace cannot be made.
constexpr uid_t kStranger = 12345;

// The answer comes back as the child's exit code, the number of the SettingState. 100 is kept for
// a failed set-up and is turned into -1, which equals no state.
int stateInUserNamespace(
    unsigned inside, const password_os::SettingPlace& place, const fs::path& own)
{
    // Done in a child because a process cannot return from a new user namespace to its old one.
    // The child also has a single thread, which unshare needs for this flag.
    const pid_t child = fork();
    if (child == 0) {
        // The order matters: the folder is given away while the child is still root, and groups go
        // before the user id, because after the change of user the child may no longer do either.
        if (geteuid() == 0
            && (chown(own.c_str(), kStranger, kStranger) != 0 || setgroups(0, nullptr) != 0
                || setresgid(kStranger, kStranger, kStranger) != 0
                || setresuid(kStranger, kStranger, kStranger) != 0
                // (which made /proc/self root's: the maps below must be written as the user)
                || prctl(PR_SET_DUMPABLE, 1) != 0))
            _exit(100);
        // Format: id inside, id outside, number of ids. For the stranger seen as root inside this
        // is "0 12345 1". The text is built before unshare, as geteuid() would show the overflow
        // id from then until the map is written.
        const std::string uidMap = std::to_string(inside) + ' ' + std::to_string(geteuid()) + " 1";
        const std::string gidMap = std::to_string(inside) + ' ' + std::to_string(getegid()) + " 1";
        if (unshare(CLONE_NEWUSER) != 0)
            _exit(100);
        // Closes the stream before asking for errors, because the text is buffered and the kernel
        // accepts or refuses it only when it is flushed.
        const auto put = [](const char* file, const std::string& text) {
            std::ofstream out(file);
            out << text;
            out.close();
            return !out.fail();
        };
        // "deny" must come first: without privileges outside the namespace, the kernel accepts a
        // group map only after setgroups has been switched off.
        if (!put("/proc/self/setgroups", "deny") || !put("/proc/self/uid_map", uidMap)
            || !put("/proc/self/gid_map", gidMap))
            _exit(100);
        // _exit leaves without running the exit handlers and flushing the buffers copied from the
        // test program.
        _exit(int(stateOf(password_os::readSystemSetting(place))));
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit code and also counts as -1.
    return WIFEXITED(status) && WEXITSTATUS(status) < 100 ? WEXITSTATUS(status) : -1;
}

TEST_F(PosixSetting, OverflowOwnerInAUserNamespace)
{
    // No setting under a root-owned tree: the shipped password counts, though / shows as 65534
    // there; nobody inside can be that user or write as it.
    const password_os::SettingPlace builtInLike {"/vilkotti-never-made/xdg", 0, {}};
    // The child is user 0 in the namespace, while the owner of / is not mapped there. That owner
    // must not make the place Damaged.
    EXPECT_EQ(stateInUserNamespace(0, builtInLike, scratch.path()), int(SettingState::Absent));
    // Its modes still count: /tmp is writable by every user.
    const password_os::SettingPlace inTmp {"/tmp/vilkotti-never-made/xdg", 0, {}};
    EXPECT_EQ(stateInUserNamespace(0, inTmp, scratch.path()), int(SettingState::Damaged));
    // Where 65534 is a user of the namespace, it is an ordinary user: the one who owns the
    // scratch folder here.
    fs::create_directories(folder);
    // A valid file, so the Damaged below cannot come from its text.
    writeValid(file);
    const password_os::SettingPlace ownedInside {root.string(), 0, scratch.path().string()};
    // Inside, the child is user 65534 and so are the files it owns. The number is the same as for
    // an unmapped owner, but here it belongs to someone who can write, so it must not be excused.
    EXPECT_EQ(stateInUserNamespace(65534, ownedInside, scratch.path()), int(SettingState::Damaged));
    // Nor does the rule apply where the machine's root is mapped (outside any namespace).
    const pid_t self = geteuid();
    if (self != 0) {
        // The same place read outside the namespace by an ordinary user, who owns the tree: the
        // verdict is Damaged here too.
        EXPECT_EQ(stateOf(password_os::readSystemSetting(ownedInside)), SettingState::Damaged);
    }
}
#endif

#else // _WIN32

// A key of its own under HKEY_LOCAL_MACHINE for each test (under Wine, in the build folder's
// prefix), removed at the end.
class WindowsSetting : public testing::Test
{
protected:
    // Only picks a name and creates nothing, so a test starts with no key at all. The random
    // number keeps it apart from keys of other runs.
    WindowsSetting()
    {
        std::random_device random;
        root = "SOFTWARE\\vilkotti-tests\\run" + std::to_string(random());
    }
    // Deletes the key with all it holds. A test that created none has nothing to delete, and the
    // result is not looked at.
    ~WindowsSetting() override { RegDeleteTreeW(HKEY_LOCAL_MACHINE, wide(root).c_str()); }

public: // the tables' cases fill the key through these
    // Widens character by character, which is right for ASCII only. It is used for key paths,
    // which are ASCII here.
    static std::wstring wide(const std::string& text)
    {
        return std::wstring(text.begin(), text.end());
    }

    // Creates <root>\<subkey> (or just <root>) and sets a value there, of any type.
    void setValue(const std::string& subkey, const wchar_t* name, DWORD type, const void* data,
        DWORD size) const
    {
        HKEY key = nullptr;
        const std::string path = subkey.empty() ? root : root + "\\" + subkey;
        // Opens the key or creates it, along with any missing keys above it, so a value can be set
        // under "login" without making the root key first.
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, wide(path).c_str(), 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        // Without a name only the key is made, for the cases of a key that lacks the value.
        if (name) {
            // Stores the bytes and the type as given, without a check that they fit each other.
            // The cases with an odd size or an inner NUL depend on that.
            EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size),
                ERROR_SUCCESS);
        }
        RegCloseKey(key);
    }
    void setString(const std::wstring& text, DWORD type = REG_SZ) const
    {
        // The size is in bytes and includes the final zero: a text of 10 characters is stored as
        // (10 + 1) * 2 = 22 bytes, as wchar_t has two bytes on Windows.
        setValue("login", L"passwordHash", type, text.c_str(), DWORD((text.size() + 1) * 2));
    }

protected:
    password_os::SettingPlace place() const { return password_os::testPlace(root, root); }
    // No time limit as in the POSIX fixture, since a registry value has no counterpart to a FIFO
    // that would block a read.
    password_os::StoredSetting read() const { return password_os::readSystemSetting(place()); }

    std::string root;
};

// The same ASCII hash in the registry's character type. It must stand after kHash, from which it
// is built.
const std::wstring kWideHash(kHash.begin(), kHash.end());

// Fixes the place in the registry and the text shown for it; neither call changes a key.
TEST(WindowsSettingDescription, NamesTheKeyAndValue)
{
    EXPECT_EQ(password_os::builtInPlace().root, "SOFTWARE\\vilkotti\\vilkotti");
    EXPECT_EQ(password_os::describeSetting(password_os::builtInPlace()),
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\vilkotti\\vilkotti\\login, value passwordHash");
}

// What the registry holds under the test's key, and what the sign-in makes of it: only the one
// REG_SZ value with a hash in it is a setting.
struct RegistryCase
{
    const char* label;
    // Gets the fixture itself and fills the key through its public functions.
    std::function<void(const WindowsSetting& key)> make;
    SettingState state;
};

// An array and not a pointer, so that sizeof covers all six characters, 12 bytes, with the NUL in
// the middle and the one at the end.
const wchar_t kWithNul[] = L"ab\0cd";

// Absent needs the root key to be missing altogether. Once the key exists, even empty, a missing
// value counts as Damaged. The rows with another type store the very same hash, so it is the type
// alone that is refused.
const RegistryCase kRegistry[] = {
    {"NoKey", [](const WindowsSetting&) {}, SettingState::Absent},
    {"EmptyKey", [](const WindowsSetting& key) { key.setValue("", nullptr, 0, nullptr, 0); },
        SettingState::Damaged},
    {"LoginKeyWithoutValue",
        [](const WindowsSetting& key) { key.setValue("login", nullptr, 0, nullptr, 0); },
        SettingState::Damaged},
    {"OtherValuesOnly",
        [](const WindowsSetting& key) {
            // The name only begins like the real one and holds a valid hash, so a search by part
            // of the name would be caught.
            key.setValue("login", L"PasswordHashOld", REG_SZ, kWideHash.c_str(),
                DWORD((kWideHash.size() + 1) * 2));
        },
        SettingState::Damaged},
    {"String", [](const WindowsSetting& key) { key.setString(kWideHash); }, SettingState::Present},
    {"ExpandableString", [](const WindowsSetting& key) { key.setString(kWideHash, REG_EXPAND_SZ); },
        SettingState::Damaged},
    {"MultiString", [](const WindowsSetting& key) { key.setString(kWideHash, REG_MULTI_SZ); },
        SettingState::Damaged},
    {"Binary", [](const WindowsSetting& key) { key.setString(kWideHash, REG_BINARY); },
        SettingState::Damaged},
    {"Number",
        [](const WindowsSetting& key) {
            const DWORD number = 1;
            key.setValue("login", L"passwordHash", REG_DWORD, &number, sizeof number);
        },
        SettingState::Damaged},
    {"EmptyString", [](const WindowsSetting& key) { key.setString(std::wstring()); },
        SettingState::Damaged},
    {"StringWithABlank", [](const WindowsSetting& key) { key.setString(L"has blank"); },
        SettingState::Damaged},
    {"StringBeyondAscii", [](const WindowsSetting& key) { key.setString(L"S\u00e4l\u00e4"); },
        SettingState::Damaged},
    {"HugeString", [](const WindowsSetting& key) { key.setString(std::wstring(5000, L'a')); },
        SettingState::Damaged},
    {"StringWithANul",
        [](const WindowsSetting& key) {
            // Read as a C string the value would end after "ab"; the full size shows that there is
            // more.
            key.setValue("login", L"passwordHash", REG_SZ, kWithNul, sizeof kWithNul);
        },
        SettingState::Damaged},
    {"OddByteCount",
        [](const WindowsSetting& key) { key.setValue("login", L"passwordHash", REG_SZ, "abc", 3); },
        SettingState::Damaged},
};

// Combines the registry fixture with the table's parameter; the fixture is already a
// testing::Test.
class RegistryContents : public WindowsSetting, public testing::WithParamInterface<RegistryCase>
{
};

TEST_P(RegistryContents, DecideWhetherTheSettingIsThere)
{
    // Passes this test as the WindowsSetting to fill, under its own key.
    GetParam().make(*this);
    const password_os::StoredSetting stored = read();
    // An ASSERT, so that the hash below is read only when there is one.
    ASSERT_EQ(stateOf(stored), GetParam().state) << problemOf(stored);
    if (GetParam().state == SettingState::Present) {
        EXPECT_EQ(**stored, kHash);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RegistryContents, testing::ValuesIn(kRegistry),
    [](const auto& info) { return std::string(info.param.label); });

// Who may change the keys, as an SDDL security descriptor put on the root key or on login.
struct KeySecurityCase
{
    const char* label;
    // Shows that the key above counts as well: whoever can change the root key can replace login
    // beneath it.
    const char* key; // "" for the root key
    const wchar_t* sddl;
    // Decides both halves of the test: whether the setting is believed and whether a new one is
    // written.
    bool trusted;
};

// In SDDL, O: names the owner and D: lists who may do what: BA is Administrators, SY is SYSTEM, BU
// is Users, WD is everyone, CO is the creator. KA is full access, KR reading and KW writing. The
// last row's entry for CO carries the flag IO, inherit only: it applies to keys made below and
// gives nobody access to this one, so it must not count.
const KeySecurityCase kKeySecurity[] = {
    {"AdministratorsAndSystem", "login", L"O:BAD:(A;;KA;;;BA)(A;;KA;;;SY)(A;;KR;;;BU)", true},
    {"EveryoneMaySetValues", "login", L"O:BAD:(A;;KA;;;BA)(A;;KA;;;SY)(A;;KRKW;;;WD)", false},
    {"UsersMayChangeTheRootKey", "", L"O:BAD:(A;;KA;;;BA)(A;;KA;;;SY)(A;;KA;;;BU)", false},
    {"OwnedByUsers", "login", L"O:BUD:(A;;KA;;;BA)(A;;KA;;;SY)", false},
    {"NoAccessList", "login", nullptr, false}, // a null access list: every user may do anything
    {"InheritedOnlyByChildren", "login", L"O:BAD:(A;;KA;;;BA)(A;;KA;;;SY)(A;OICIIO;KA;;;CO)", true},
};

class KeySecurity : public WindowsSetting, public testing::WithParamInterface<KeySecurityCase>
{
protected:
    // Puts the row's owner and access list on a key that already exists; setString has made both
    // login and the root key above it.
    void secure(const std::string& subkey, const wchar_t* sddl) const
    {
        HKEY key = nullptr;
        const std::string path = subkey.empty() ? root : root + "\\" + subkey;
        // Asks just for the rights needed to change the owner and the access list.
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(path).c_str(), 0,
                      READ_CONTROL | WRITE_DAC | WRITE_OWNER, &key),
            ERROR_SUCCESS);
        if (sddl) {
            PSECURITY_DESCRIPTOR descriptor = nullptr;
            ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
                sddl, SDDL_REVISION_1, &descriptor, nullptr));
            // The owner is set along with the list, because an owner may change the access list
            // even if it does not name him.
            EXPECT_EQ(RegSetKeySecurity(
                          key, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, descriptor),
                ERROR_SUCCESS);
            // The conversion allocates the descriptor and leaves it to the caller to release with
            // LocalFree.
            LocalFree(descriptor);
        } else {
            SECURITY_DESCRIPTOR open {};
            ASSERT_TRUE(InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION));
            // TRUE with a null pointer means that a list is present and is null, which grants
            // everything to everyone. An empty list would be the opposite and grant nothing.
            ASSERT_TRUE(SetSecurityDescriptorDacl(&open, TRUE, nullptr, FALSE));
            // Sets the access list only, as this descriptor names no owner.
            EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &open), ERROR_SUCCESS);
        }
        RegCloseKey(key);
    }
};

TEST_P(KeySecurity, OnlyAdministratorsAndSystemMayChangeTheSetting)
{
    // The value is stored before the security changes, while the key still has its inherited
    // rights. It is valid, so only the security decides the verdict.
    setString(kWideHash);
    secure(GetParam().key, GetParam().sddl);
    const password_os::StoredSetting stored = read();
    EXPECT_EQ(stateOf(stored), GetParam().trusted ? SettingState::Present : SettingState::Damaged)
        << problemOf(stored);
    // Nor is the setting written there; the old one stays.
    const auto written = password_os::writeSystemSetting(place(), "$argon2id$other", {});
    // The write must follow the same rule as the read. The hash it tries differs from the stored
    // one, so an overwrite would be noticed.
    EXPECT_EQ(written.hasValue(), GetParam().trusted);
    if (!GetParam().trusted) {
        EXPECT_NE(written.error().cause.find("only Administrators and SYSTEM"), std::string::npos)
            << written.error().cause;
        wchar_t value[256] {};
        DWORD size = sizeof value;
        // Reads the registry directly, because the reader under test refuses this key and could
        // not show the old value. The size goes in as bytes, not characters.
        ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, wide(root + "\\login").c_str(), L"passwordHash",
                      RRF_RT_REG_SZ, nullptr, value, &size),
            ERROR_SUCCESS);
        EXPECT_EQ(std::wstring(value), kWideHash); // as it was
    }
}

INSTANTIATE_TEST_SUITE_P(Table, KeySecurity, testing::ValuesIn(kKeySecurity),
    [](const auto& info) { return std::string(info.param.label); });

// A value of the wrong type is Damaged for the reader but must not stop the command that repairs
// it: the number is replaced by a string.
TEST_F(WindowsSetting, WriteReplacesAnyValue)
{
    const DWORD number = 1;
    setValue("login", L"passwordHash", REG_DWORD, &number, sizeof number);
    const auto result = password_os::writeSystemSetting(place(), kHash, {});
    ASSERT_TRUE(result) << result.error().cause;
    const password_os::StoredSetting stored = read();
    ASSERT_EQ(stateOf(stored), SettingState::Present) << problemOf(stored);
    EXPECT_EQ(**stored, kHash);
}

// Nothing exists under the test's root, so the write has to make both the root key and login, with
// security that the reader then accepts.
TEST_F(WindowsSetting, WriteCreatesTheKeys)
{
    const auto result = password_os::writeSystemSetting(place(), kHash, {});
    ASSERT_TRUE(result) << result.error().cause;
    const password_os::StoredSetting stored = read();
    ASSERT_EQ(stateOf(stored), SettingState::Present) << problemOf(stored);
    EXPECT_EQ(**stored, kHash);
}

#endif

} // namespace
