// vilkotti-passwd: the administrator's command that sets the sign-in password for every user.
// Reads the new password from standard input and stores only its hash in the system settings.
#include "startup/password_setting.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <sodium.h>

#include <cstdio>
#include <string>

#ifdef Q_OS_WIN
#include <conio.h>
#include <io.h>
#else
#include <csignal>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

enum ExitStatus { Changed = 0, Refused = 1, WriteFailed = 2 };

// A line of secret text. Its buffer is wiped whenever it grows and when it goes, so no copy of
// the password stays behind in freed memory.
template<typename Char> class SecretLine
{
public:
    SecretLine() = default;
    ~SecretLine() { wipe(text); }
    SecretLine(const SecretLine&) = delete;
    SecretLine& operator=(const SecretLine&) = delete;

    void append(Char c)
    {
        if (text.size() == text.capacity()) {
            std::basic_string<Char> bigger;
            bigger.reserve(2 * text.capacity() + 64);
            bigger.assign(text);
            wipe(text);
            text.swap(bigger);
            wipe(bigger);
        }
        text.push_back(c);
    }
    void removeLast()
    {
        if (!text.empty()) {
            text.back() = Char();
            text.pop_back();
        }
    }
    const std::basic_string<Char>& value() const { return text; }

private:
    static void wipe(std::basic_string<Char>& s)
    {
        sodium_memzero(s.data(), s.size() * sizeof(Char));
    }
    std::basic_string<Char> text;
};

// The password as a QString that the caller wipes with wipe().
QString toQString(const SecretLine<char>& line)
{
    return QString::fromLocal8Bit(line.value().data(), qsizetype(line.value().size()));
}

void wipe(QString& text)
{
    sodium_memzero(text.data(), size_t(text.size()) * sizeof(QChar));
}

void say(const QString& message)
{
    std::fputs(
        qPrintable(QStringLiteral("vilkotti-passwd: ") + message + QLatin1Char('\n')), stderr);
}

// Reads one line of standard input without its line end; false when the input had ended.
bool readPipedLine(SecretLine<char>& line)
{
    bool any = false;
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
        any = true;
        line.append(char(c));
    }
    if (!line.value().empty() && line.value().back() == '\r')
        line.removeLast();
    return any || !std::feof(stdin);
}

#ifdef Q_OS_WIN

bool stdinIsTerminal()
{
    return _isatty(_fileno(stdin)) != 0;
}

// Reads a line typed at the console without echoing it; false when the user pressed Ctrl+C.
bool readHidden(const char* prompt, QString& password)
{
    std::fputs(prompt, stderr);
    SecretLine<wchar_t> line;
    for (wint_t c = _getwch(); c != L'\r' && c != L'\n'; c = _getwch()) {
        // A function key comes as 0 and a second code. Arrow keys come as 0xE0 and a code,
        // but 0xE0 is also the letter à, which must not be lost from a password.
        if (c == 0) {
            _getwch();
            continue;
        }
        if (c == 3) { // Ctrl+C
            std::fputs("\n", stderr);
            return false;
        }
        if (c == L'\b')
            line.removeLast();
        else
            line.append(wchar_t(c));
    }
    std::fputs("\n", stderr);
    password = QString::fromWCharArray(line.value().data(), qsizetype(line.value().size()));
    return true;
}

#else

bool stdinIsTerminal()
{
    return isatty(STDIN_FILENO) != 0;
}

termios savedTerminal;
volatile std::sig_atomic_t echoIsOff = 0;

// Gives the terminal its echo back when the prompt is interrupted, then dies of the signal.
void restoreEchoAndDie(int signal)
{
    if (echoIsOff)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Reads a line typed at the terminal with its echo off; false when the input ended.
bool readHidden(const char* prompt, QString& password)
{
    if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0)
        return false;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        std::signal(sig, restoreEchoAndDie);
    termios quiet = savedTerminal;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    // Echo goes off before the prompt appears, so nothing typed at the prompt is shown.
    echoIsOff = 1;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::fputs(prompt, stderr);

    SecretLine<char> line;
    const bool read = readPipedLine(line);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    echoIsOff = 0;
    std::fputs("\n", stderr);
    password = toQString(line);
    return read;
}

#endif

// Asks twice on a terminal, so a typing slip cannot lock everybody out. An empty first answer
// is returned at once, for the caller to refuse.
bool readTypedPassword(QString& password)
{
    QString again;
    const auto noInput = [] {
        say(QStringLiteral("No password was read; nothing was changed."));
        return false;
    };
    if (!readHidden("New sign-in password: ", password))
        return noInput();
    if (password.isEmpty())
        return true;
    if (!readHidden("Retype the new password: ", again))
        return noInput();
    const bool same = password == again;
    wipe(again);
    if (!same)
        say(QStringLiteral("The two passwords do not match; nothing was changed."));
    return same;
}

QString helpText()
{
#ifdef Q_OS_WIN
    const QString location = QStringLiteral(
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\vilkotti\\vilkotti\\login, value passwordHash");
#else
    const QString location = QStringLiteral(
        "/etc/xdg/vilkotti/vilkotti.conf, key passwordHash of the section [login]");
#endif
    return QStringLiteral(
        "Sets the sign-in password of Vilkotti sales manager for every user of this computer.\n"
        "\n"
        "Reads the new password from standard input. On a terminal it asks twice, without\n"
        "showing what is typed; otherwise it takes the first line. Only a hash of the\n"
        "password is stored, in\n"
        "  %1,\n"
        "which overrides the password the program ships with. Run it as administrator (root).\n"
        "\n"
        "Exit status: 0 the password was changed; 1 nothing was changed, as no password, an\n"
        "empty one or two different ones were given; 2 the setting could not be written.")
        .arg(location);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vilkotti-passwd"));

    QCommandLineParser parser;
    parser.setApplicationDescription(helpText());
    parser.addHelpOption();
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        say(QStringLiteral(
            "The password is read from standard input, never from the command line."));
        return Refused;
    }

    // Unbuffered, so the stdio buffer keeps no copy of the password.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    QString password;
    if (stdinIsTerminal()) {
        if (!readTypedPassword(password)) {
            wipe(password);
            return Refused;
        }
    } else {
        SecretLine<char> line;
        readPipedLine(line);
        password = toQString(line);
    }

    QString error;
    const bool written = password::writeSystemPassword(password, &error);
    const bool empty = password.isEmpty();
    wipe(password);
    if (!written) {
        say(error + (empty ? QStringLiteral(" Nothing was changed.") : QString()));
        return empty ? Refused : WriteFailed;
    }
    std::puts("vilkotti-passwd: the sign-in password has been changed.");
    return Changed;
}
