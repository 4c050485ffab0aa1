// Reading a new password from standard input (plain C++, no Qt): typed at a terminal or a
// console with the echo off, or the first line of a pipe or file. Either way reading stops at
// the password limit plus one line end, so no input can make the command read on and on.
// One source file per platform: secret_input_posix.cpp (termios), secret_input_win.cpp
// (the Win32 console); secret_input.cpp holds the limit they share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

enum class ReadStatus {
    Line, // a line was read, perhaps empty, without its line end
    NoInput, // the input ended before its first byte
    TooLong, // longer than the limit: reading stopped there
    Failed, // the input could not be read or the echo not turned off; the error says why
};

// True when standard input is a terminal (a console on Windows).
bool inputIsTerminal();

// Writes `prompt` to standard error and reads one line typed at the terminal with its echo
// off. If the echo cannot be turned off, reads nothing and fails. The echo stays off across
// a stop (Ctrl+Z) and the continue, and comes back on at the end, also when a signal
// (Ctrl+C) ends the program; what was typed but not read is then discarded.
ReadStatus readHiddenLine(std::string_view prompt, SecretLine& line, std::string& error);

// Reads the first line of standard input (a pipe or a file).
ReadStatus readPipedLine(SecretLine& line, std::string& error);

} // namespace password_os
