// Reading a new password from standard input (plain C++, no Qt): typed at a terminal or a
// console with the echo off, or the first line of a pipe or file. Either way reading stops at
// the password limit plus one line end, so no input can make the command read on and on.
// One source file per platform: secret_input_posix.cpp (termios), secret_input_win.cpp
// (the Win32 console); secret_input.cpp holds the limit they share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "startup/os/password_rules.h"

namespace password_os {

// Overwrites memory in a way the compiler may not drop (explicit_bzero, SecureZeroMemory).
void wipeMemory(void* data, std::size_t size);

// A line of secret text in a fixed buffer: it never moves, so no copy of the password stays
// behind in freed memory, and it is wiped when it goes.
class SecretLine
{
public:
    static constexpr std::size_t kCapacity = kMaxPasswordBytes + 2;

    SecretLine() = default;
    ~SecretLine() { clear(); }
    SecretLine(const SecretLine&) = delete;
    SecretLine& operator=(const SecretLine&) = delete;

    // False, keeping nothing, when the buffer is full.
    bool push(char c)
    {
        if (size_ == kCapacity)
            return false;
        buffer_[size_++] = c;
        return true;
    }
    void clear()
    {
        wipeMemory(buffer_, sizeof buffer_);
        size_ = 0;
    }
    // Takes back the last character: its UTF-8 continuation bytes and the byte they follow.
    void eraseLastCharacter()
    {
        while (size_ > 0 && (static_cast<unsigned char>(buffer_[size_ - 1]) & 0xC0) == 0x80)
            buffer_[--size_] = '\0';
        if (size_ > 0)
            buffer_[--size_] = '\0';
    }
    std::string_view view() const { return {buffer_, size_}; }
    bool empty() const { return size_ == 0; }

private:
    char buffer_[kCapacity] {};
    std::size_t size_ = 0;
};

// Gathers one line, byte by byte, into a SecretLine: a line feed (after an optional carriage
// return) ends it; more than kMaxPasswordCharacters characters or kMaxPasswordBytes bytes stop
// it. So at most the limit plus one line end is ever read.
class LineGatherer
{
public:
    enum class Step { More, LineEnded, TooLong };

    explicit LineGatherer(SecretLine& line)
        : line_(line)
    {
    }
    Step add(char c);
    // The input ended: a carriage return left pending ends the line too.
    void finish() { pendingReturn_ = false; }
    bool sawAnything() const { return sawAnything_; }

private:
    Step keep(char c);

    SecretLine& line_;
    std::size_t characters_ = 0;
    bool pendingReturn_ = false;
    bool sawAnything_ = false;
};

// The keys a terminal edits its line with (its VERASE, VKILL, VWERASE and VEOF characters),
// each -1 when switched off.
struct EditingKeys
{
    int erase = 0x7F;
    int kill = 0x15; // Ctrl+U
    int wordErase = 0x17; // Ctrl+W
    int endOfFile = 0x04; // Ctrl+D
};

// The line editing of a terminal's canonical mode, done by the reader: the password is read in
// non-canonical mode, as the canonical line buffer (4,095 bytes) is shorter than the longest
// password. Erase takes back a whole character, word erase back to a blank, kill the whole
// line; end of file on an empty line ends the input; a line feed or carriage return ends the
// line. More than kMaxPasswordCharacters characters or kMaxPasswordBytes bytes stop it.
class TerminalLineEditor
{
public:
    enum class Step { More, LineEnded, InputEnded, TooLong };

    TerminalLineEditor(SecretLine& line, EditingKeys keys)
        : line_(line)
        , keys_(keys)
    {
    }
    Step add(char c);

private:
    SecretLine& line_;
    EditingKeys keys_;
    std::size_t characters_ = 0;
};

enum class ReadStatus {
    Line, // a line was read, perhaps empty, without its line end
    NoInput, // the input ended before its first byte
    TooLong, // longer than the limit: reading stopped there
};

// What was read, or why nothing could be: the input could not be read or the echo not turned
// off.
using ReadResult = vilkotti::Expected<ReadStatus, std::string>;

// False when standard input is closed, not open at all; asked before anything else opens a
// file, which would take its number (Qt's event loop does). A console program on Windows always
// has one.
bool standardInputIsOpen();

// Readies the process before it holds a password: no core dump can hold it (Ctrl+\ at the
// prompt, a crash while it hashes), a closed pipe on standard output is an error to report
// rather than a signal that kills the program after the change, and a closed standard output or
// error is opened on the null device, so that nothing else takes its number. POSIX only.
void guardProcess();

// True when standard input is a terminal (a console on Windows).
bool inputIsTerminal();

// Writes `prompt` to standard error and reads one line typed at the terminal with its echo
// off. If the echo cannot be turned off, reads nothing and fails. The echo stays off across
// a stop (Ctrl+Z) and the continue, and comes back on at the end, also when a signal
// (Ctrl+C) ends the program; what was typed but not read is then discarded.
// The terminal is read in non-canonical mode, with its own editing keys (TerminalLineEditor).
ReadResult readHiddenLine(std::string_view prompt, SecretLine& line);

// Reads the first line of standard input (a pipe or a file).
ReadResult readPipedLine(SecretLine& line);

// For a piped password that is not UTF-8: which encoding was expected and how to give it (on
// Windows, when the console's code page is another); "" when there is nothing to add.
std::string pipedEncodingHint();
// The same for a console's code page (0: no console).
std::string codePageHint(unsigned consoleCodePage);

} // namespace password_os
