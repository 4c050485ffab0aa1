// Reading the new password on Windows: the console with its echo off (SetConsoleMode,
// ReadConsoleW), or the first line of a pipe or file (ReadFile, one byte at a time).
#include "startup/os/secret_input.h"

#include "startup/os/windows_text.h"

// NOMINMAX and WIN32_LEAN_AND_MEAN come from the build (libstdc++ defines the first too).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <iterator>

namespace password_os {
namespace {

HANDLE standardInput()
{
    return GetStdHandle(STD_INPUT_HANDLE);
}

// UTF-16 units as UTF-8. A lone surrogate is written in the three-byte form UTF-8 forbids, so
// that checkNewPassword refuses it as not UTF-8 rather than a replacement character getting in.
void appendUtf8(SecretLine& line, char32_t c)
{
    if (c < 0x80) {
        line.push(char(c));
    } else if (c < 0x800) {
        line.push(char(0xC0 | c >> 6));
        line.push(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        line.push(char(0xE0 | c >> 12));
        line.push(char(0x80 | (c >> 6 & 0x3F)));
        line.push(char(0x80 | (c & 0x3F)));
    } else {
        line.push(char(0xF0 | c >> 18));
        line.push(char(0x80 | (c >> 12 & 0x3F)));
        line.push(char(0x80 | (c >> 6 & 0x3F)));
        line.push(char(0x80 | (c & 0x3F)));
    }
}

// Most UTF-16 units a line within the limit takes: every character a surrogate pair.
constexpr std::size_t kMaxUnits = 2 * kMaxPasswordCharacters;

// The console's mode while a hidden line is read, for the Ctrl+C handler to put back. The
// handler is a plain function, called on a thread of its own, so these are globals.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
DWORD savedMode = 0;
volatile LONG echoOff = 0;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

BOOL WINAPI restoreEchoOnControl(DWORD /*event*/)
{
    if (echoOff)
        SetConsoleMode(standardInput(), savedMode);
    return FALSE; // the default handler then ends the program
}

// The console has taken the whole typed line already; what is left of it past the limit is
// read and dropped, so that it does not go to the shell as a command once this program ends.
void dropRestOfLine(HANDLE input)
{
    wchar_t chunk[256];
    for (int reads = 0; reads < 4096; ++reads) {
        DWORD got = 0;
        if (!ReadConsoleW(input, chunk, DWORD(std::size(chunk)), &got, nullptr) || got == 0)
            break;
        const bool ended = std::wmemchr(chunk, L'\n', got) != nullptr;
        wipeMemory(chunk, sizeof chunk);
        if (ended)
            break;
    }
    FlushConsoleInputBuffer(input);
}

// The UTF-16 units of a typed line as the console gives them, kept while within the limit.
struct TypedUnits
{
    // Room for the limit and a carriage return; the line feed is not kept.
    wchar_t units[kMaxUnits + 1] {};
    std::size_t count = 0;
    std::size_t characters = 0;
    bool ended = false;
    bool tooLong = false;

    // Takes what one read gave, up to the line feed.
    void take(const wchar_t* chunk, DWORD got)
    {
        for (DWORD i = 0; i < got; ++i) {
            const wchar_t unit = chunk[i];
            if (unit == L'\n') {
                ended = true;
                return;
            }
            if (tooLong)
                continue; // looking only for the line end in what was read already
            // A line within the limit: its characters and then perhaps a carriage return.
            // The second half of a surrogate pair is no character of its own.
            const bool pair = unit >= 0xDC00 && unit <= 0xDFFF && count > 0
                && units[count - 1] >= 0xD800 && units[count - 1] < 0xDC00;
            const std::size_t after = characters + (pair ? 0 : 1);
            if (count == std::size(units) || after > kMaxPasswordCharacters + 1
                || (after == kMaxPasswordCharacters + 1 && unit != L'\r')) {
                tooLong = true;
                continue;
            }
            units[count++] = unit;
            characters = after;
        }
    }
};

// The line's units as UTF-8, surrogate pairs joined.
void appendLine(SecretLine& line, const wchar_t* units, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const char32_t unit = units[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < count && units[i + 1] >= 0xDC00
            && units[i + 1] <= 0xDFFF) {
            appendUtf8(line, 0x10000 + ((unit - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
            ++i;
        } else {
            appendUtf8(line, unit);
        }
    }
}

ReadResult readConsoleLine(HANDLE input, SecretLine& line)
{
    TypedUnits typed;
    ReadStatus status = ReadStatus::Line;
    std::string failure;
    while (!typed.ended && !typed.tooLong) {
        wchar_t chunk[64];
        DWORD got = 0;
        if (!ReadConsoleW(input, chunk, DWORD(std::size(chunk)), &got, nullptr)) {
            failure = "Cannot read the console: " + systemText(GetLastError()) + '.';
            break;
        }
        if (got == 0) { // Ctrl+C, or the console went away
            status = typed.count == 0 ? ReadStatus::NoInput : ReadStatus::Line;
            break;
        }
        typed.take(chunk, got);
        wipeMemory(chunk, sizeof chunk);
    }
    if (typed.tooLong) {
        status = ReadStatus::TooLong;
        if (!typed.ended)
            dropRestOfLine(input);
    } else if (failure.empty() && status == ReadStatus::Line) {
        std::size_t count = typed.count;
        if (count > 0 && typed.units[count - 1] == L'\r')
            --count;
        appendLine(line, typed.units, count);
    }
    wipeMemory(typed.units, sizeof typed.units);
    if (!failure.empty())
        return vilkotti::Unexpected {failure};
    return status;
}

vilkotti::Unexpected<std::string> echoError(DWORD code)
{
    return vilkotti::Unexpected {
        "Cannot turn off the console's echo (" + systemText(code) + "), so no password was read."};
}

} // namespace

void wipeMemory(void* data, std::size_t size)
{
    SecureZeroMemory(data, size);
}

bool standardInputIsOpen()
{
    return true;
}

void guardProcess() { }

bool inputIsTerminal()
{
    DWORD mode = 0;
    return GetConsoleMode(standardInput(), &mode) != 0;
}

ReadResult readHiddenLine(std::string_view prompt, SecretLine& line)
{
    HANDLE input = standardInput();
    DWORD mode = 0;
    if (!GetConsoleMode(input, &mode))
        return echoError(GetLastError());
    savedMode = mode;
    echoOff = 1;
    SetConsoleCtrlHandler(restoreEchoOnControl, TRUE);
    const auto restore = [input] {
        SetConsoleMode(input, savedMode);
        echoOff = 0;
        SetConsoleCtrlHandler(restoreEchoOnControl, FALSE);
    };
    const DWORD quiet
        = (mode & ~DWORD(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT;
    DWORD now = 0;
    if (!SetConsoleMode(input, quiet) || !GetConsoleMode(input, &now)
        || (now & ENABLE_ECHO_INPUT) != 0) {
        const DWORD code = GetLastError();
        restore();
        return echoError(code);
    }
    (void)std::fwrite(prompt.data(), 1, prompt.size(), stderr);
    (void)std::fflush(stderr);
    ReadResult result = readConsoleLine(input, line);
    restore();
    (void)std::fputs("\n", stderr);
    return result;
}

ReadResult readPipedLine(SecretLine& line)
{
    HANDLE input = standardInput();
    LineGatherer gatherer(line);
    while (true) {
        char c = 0;
        DWORD got = 0;
        if (!ReadFile(input, &c, 1, &got, nullptr)) {
            const DWORD code = GetLastError();
            if (code != ERROR_BROKEN_PIPE && code != ERROR_HANDLE_EOF)
                return vilkotti::Unexpected {
                    "Cannot read standard input: " + systemText(code) + '.'};
            got = 0;
        }
        if (got == 0) {
            gatherer.finish();
            return gatherer.sawAnything() ? ReadStatus::Line : ReadStatus::NoInput;
        }
        switch (gatherer.add(c)) {
        case LineGatherer::Step::More:
            break;
        case LineGatherer::Step::LineEnded:
            return ReadStatus::Line;
        case LineGatherer::Step::TooLong:
            wipeMemory(&c, 1);
            return ReadStatus::TooLong;
        }
    }
}

std::string pipedEncodingHint()
{
    // cmd.exe writes a pipe in the console's code page (echo ... | vilkotti-passwd).
    return codePageHint(GetConsoleCP());
}

} // namespace password_os
