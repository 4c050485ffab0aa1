// Reading the new password on POSIX systems: read(2) one byte at a time, so nothing past the
// line is taken, and termios for the echo, kept off across a stop and a continue. A terminal is
// read in non-canonical mode, so that no line is cut at the terminal's own line limit; its
// editing keys still work (TerminalLineEditor).
#include "startup/os/secret_input.h"

#include <cerrno>
#include <csignal>
#include <cstring> // explicit_bzero too
#include <fcntl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace password_os {
namespace {

// One byte of standard input: 1, 0 at its end, -1 with errno on an error. Retries when a
// signal (a stop and continue) interrupts the read.
ssize_t readByte(char& c)
{
    ssize_t got = 0;
    do
        got = ::read(STDIN_FILENO, &c, 1);
    while (got < 0 && errno == EINTR);
    return got;
}

vilkotti::Unexpected<std::string> readFailure()
{
    return vilkotti::Unexpected {
        std::string("Cannot read standard input: ") + std::strerror(errno) + '.'};
}

ReadResult gatherLine(SecretLine& line)
{
    LineGatherer gatherer(line);
    char c = 0;
    while (true) {
        const ssize_t got = readByte(c);
        if (got < 0)
            return readFailure();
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

// The rest of a line typed past the limit is read and dropped while the echo is still off:
// what arrives after the echo is back on would show.
void dropRestOfLine()
{
    char c = 0;
    while (readByte(c) == 1 && c != '\n' && c != '\r')
        wipeMemory(&c, 1);
    wipeMemory(&c, 1);
}

ReadResult editLine(SecretLine& line, EditingKeys keys)
{
    TerminalLineEditor editor(line, keys);
    char c = 0;
    bool sawAnything = false;
    while (true) {
        const ssize_t got = readByte(c);
        if (got < 0)
            return readFailure();
        if (got == 0) // the terminal hung up
            return sawAnything ? ReadStatus::Line : ReadStatus::NoInput;
        sawAnything = true;
        const TerminalLineEditor::Step step = editor.add(c);
        wipeMemory(&c, 1);
        switch (step) {
        case TerminalLineEditor::Step::More:
            break;
        case TerminalLineEditor::Step::LineEnded:
            return ReadStatus::Line;
        case TerminalLineEditor::Step::InputEnded:
            return ReadStatus::NoInput;
        case TerminalLineEditor::Step::TooLong:
            dropRestOfLine();
            return ReadStatus::TooLong;
        }
    }
}

int keyOf(const termios& mode, int index)
{
    const cc_t key = mode.c_cc[index];
    return key == _POSIX_VDISABLE ? -1 : int(key);
}

// What the signal handlers need. Only set while a hidden line is being read. A handler reaches
// nothing but globals, so these are.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
termios savedTerminal;
termios quietTerminal;
volatile std::sig_atomic_t echoOff = 0;
volatile std::sig_atomic_t stopped = 0;
volatile std::sig_atomic_t promptShown = 0;
const char* promptText = nullptr;
std::size_t promptLength = 0;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

bool inForeground()
{
    return tcgetpgrp(STDIN_FILENO) == getpgrp();
}

void writeToTerminal(const char* text, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= std::size_t(written);
    }
}

// Ctrl+C, a hang-up and the like: the echo comes back on, then the signal ends the program.
void restoreEchoAndDie(int signal)
{
    if (echoOff)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    (void)raise(signal);
}

// Ctrl+Z (and a background read or write): the shell gets the terminal back with its echo
// on while this program is stopped.
void stopWithEchoOn(int signal)
{
    const int savedErrno = errno;
    if (echoOff && inForeground())
        tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    stopped = 1;
    struct sigaction mine = {};
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, &mine);
    sigset_t only;
    sigset_t before;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, &before);
    (void)raise(signal); // stops here until continued
    sigprocmask(SIG_SETMASK, &before, nullptr);
    sigaction(signal, &mine, nullptr);
    errno = savedErrno;
}

// Continued (fg), also after a SIGSTOP: the echo goes off again before anything more is
// typed, whatever the shell did to the terminal meanwhile, and the prompt is shown again.
void echoOffAgain(int /*signal*/)
{
    const int savedErrno = errno;
    if (echoOff && inForeground()) {
        tcsetattr(STDIN_FILENO, TCSANOW, &quietTerminal);
        if (stopped && promptShown && promptText) {
            writeToTerminal("\n", 1);
            writeToTerminal(promptText, promptLength);
        }
        stopped = 0;
    }
    errno = savedErrno;
}

class SignalHandlers
{
public:
    SignalHandlers()
    {
        for (std::size_t i = 0; i < kCount; ++i) {
            struct sigaction action = {};
            action.sa_handler = kSignals[i].handler;
            sigemptyset(&action.sa_mask);
            // Everything the handlers touch is theirs alone while one runs.
            for (const auto& other : kSignals)
                sigaddset(&action.sa_mask, other.number);
            sigaction(kSignals[i].number, &action, &previous[i]);
        }
    }
    ~SignalHandlers()
    {
        for (std::size_t i = 0; i < kCount; ++i)
            sigaction(kSignals[i].number, &previous[i], nullptr);
    }
    SignalHandlers(const SignalHandlers&) = delete;
    SignalHandlers& operator=(const SignalHandlers&) = delete;

private:
    struct Entry
    {
        int number;
        void (*handler)(int);
    };
    static constexpr Entry kSignals[] = {
        {SIGINT, restoreEchoAndDie},
        {SIGTERM, restoreEchoAndDie},
        {SIGHUP, restoreEchoAndDie},
        {SIGQUIT, restoreEchoAndDie},
        {SIGTSTP, stopWithEchoOn},
        {SIGTTIN, stopWithEchoOn},
        {SIGTTOU, stopWithEchoOn},
        {SIGCONT, echoOffAgain},
    };
    static constexpr std::size_t kCount = sizeof kSignals / sizeof kSignals[0];
    struct sigaction previous[kCount] = {};
};

// Blocks the handlers' signals for the lifetime of the object.
class SignalsHeld
{
public:
    SignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal :
            {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT})
            sigaddset(&held, signal);
        sigprocmask(SIG_BLOCK, &held, &before_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_ {};
};

vilkotti::Unexpected<std::string> echoError(const char* what, int number)
{
    return vilkotti::Unexpected {std::string("Cannot turn off the terminal's echo (") + what + ": "
        + std::strerror(number) + "), so no password was read."};
}

} // namespace

void wipeMemory(void* data, std::size_t size)
{
    explicit_bzero(data, size);
}

bool standardInputIsOpen()
{
    return fcntl(STDIN_FILENO, F_GETFD) != -1 || errno != EBADF;
}

void guardProcess()
{
    const rlimit noCore {0, 0};
    (void)setrlimit(RLIMIT_CORE, &noCore);
#ifdef __linux__
    // Also where the system pipes core dumps to a handler, which the limit does not stop.
    (void)prctl(PR_SET_DUMPABLE, 0);
#endif
    (void)signal(SIGPIPE, SIG_IGN);
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int null = open("/dev/null", O_WRONLY); // takes the lowest free number: fd
            if (null != fd && null >= 0)
                close(null);
        }
    }
}

bool inputIsTerminal()
{
    return isatty(STDIN_FILENO) != 0;
}

ReadResult readHiddenLine(std::string_view prompt, SecretLine& line)
{
    termios current {};
    if (tcgetattr(STDIN_FILENO, &current) != 0)
        return echoError("its settings cannot be read", errno);
    // Read before VMIN is set: some systems keep VMIN and VEOF in one slot.
    const EditingKeys keys {keyOf(current, VERASE), keyOf(current, VKILL), keyOf(current, VWERASE),
        keyOf(current, VEOF)};
    {
        const SignalsHeld held;
        savedTerminal = current;
        quietTerminal = current;
        quietTerminal.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK | ECHONL | ICANON);
        quietTerminal.c_cc[VMIN] = 1;
        quietTerminal.c_cc[VTIME] = 0;
        promptText = prompt.data();
        promptLength = prompt.size();
        stopped = 0;
        promptShown = 0;
        echoOff = 1;
    }
    const SignalHandlers handlers;
    const auto restore = [] {
        const SignalsHeld held;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        echoOff = 0;
        promptText = nullptr;
    };

    // Echo goes off before the prompt appears, so nothing typed at the prompt is shown. A
    // terminal may take the call and keep its echo, so the result is read back.
    // Started in the background, the call stops the program until it is in the foreground,
    // and is then made again.
    int set = 0;
    do
        set = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quietTerminal);
    while (set != 0 && errno == EINTR);
    if (set != 0) {
        const int number = errno;
        restore();
        return echoError("the terminal refused", number);
    }
    termios now {};
    if (tcgetattr(STDIN_FILENO, &now) != 0 || (now.c_lflag & ECHO) != 0) {
        restore();
        return vilkotti::Unexpected {
            std::string("Cannot turn off the terminal's echo (the terminal kept it on), so no "
                        "password was read.")};
    }
    {
        // A stop (Ctrl+Z) waits until the prompt is out and known to be, so that the continue
        // shows it again.
        const SignalsHeld held;
        writeToTerminal(prompt.data(), prompt.size());
        promptShown = 1;
    }
    ReadResult result = editLine(line, keys);
    restore();
    writeToTerminal("\n", 1);
    return result;
}

ReadResult readPipedLine(SecretLine& line)
{
    return gatherLine(line);
}

std::string pipedEncodingHint()
{
    return {};
}

} // namespace password_os
