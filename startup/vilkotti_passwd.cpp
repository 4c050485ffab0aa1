// vilkotti-passwd: the administrator's command that sets the sign-in password for every user.
// Reads the new password from standard input and stores only its hash in the system settings.
// The terminal, console and pipe reading is the platform's: startup/os/secret_input_*.cpp.
#include "startup/os/password_rules.h"
#include "startup/os/secret_input.h"
#include "startup/password_setting.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Turns one line of input into a stored setting and an exit status a script can test. main picks a
// reader by whether input is a terminal; both readers fill a SecretLine, put it through
// problemWith and report their own refusals, so on false main just returns Refused. An accepted
// line becomes a QString, which is wiped before the outcome is reported. helpText spells out these
// status numbers, so change both together.
enum ExitStatus { Changed = 0, Refused = 1, WriteFailed = 2 };

using password_os::ReadStatus;
using password_os::SecretLine;

// Goes to stderr, which keeps refusals and notices apart from the success line on stdout.
void say(const QString& message)
{
    (void)std::fputs(
        qPrintable(QStringLiteral("vilkotti-passwd: ") + message + QLatin1Char('\n')), stderr);
}

// Clears in place and keeps the length: 10 UTF-16 units are 20 zeroed bytes. data() detaches a
// shared string, so with another QString copy alive only a fresh duplicate would be cleared.
void wipe(QString& text)
{
    sodium_memzero(text.data(), size_t(text.size()) * sizeof(QChar));
}

QString nothingChanged(const std::string& reason)
{
    return QString::fromStdString(reason) + QStringLiteral(" Nothing was changed.");
}

// Why a line cannot be the new password ("" when it can).
std::string problemWith(const password_os::ReadResult& read, const SecretLine& line)
{
    if (!read)
        return read.error();
    if (*read == ReadStatus::TooLong)
        return describe(password_os::PasswordProblem::TooLong);
    return password_os::explainNewPassword(line.view());
}

// Asks twice on a terminal, so a typing slip cannot lock everybody out. A password that cannot
// be stored is refused after the first answer.
bool readTypedPassword(SecretLine& password)
{
    const password_os::ReadResult first
        = password_os::readHiddenLine("New sign-in password: ", password);
    if (first && *first == ReadStatus::NoInput) {
        say(QStringLiteral("No password was read; nothing was changed."));
        return false;
    }
    if (const std::string problem = problemWith(first, password); !problem.empty()) {
        say(nothingChanged(problem));
        return false;
    }
    SecretLine again;
    const password_os::ReadResult second
        = password_os::readHiddenLine("Retype the new password: ", again);
    if (!second) {
        say(nothingChanged(second.error()));
        return false;
    }
    if (*second != ReadStatus::Line || again.view() != password.view()) {
        say(QStringLiteral("The two passwords do not match; nothing was changed."));
        return false;
    }
    return true;
}

bool readPipedPassword(SecretLine& password)
{
    const password_os::ReadResult read = password_os::readPipedLine(password);
    if (std::string problem = problemWith(read, password); !problem.empty()) {
        if (read
            && password_os::checkNewPassword(password.view())
                == password_os::PasswordProblem::InvalidUtf8) {
            if (const std::string hint = password_os::pipedEncodingHint(); !hint.empty())
                problem += ' ' + hint;
        }
        say(nothingChanged(problem));
        return false;
    }
    // cmd.exe's `echo secret | ...` keeps the blank before the bar; a shell script's may too.
    if (password.view().ends_with(' '))
        say(QStringLiteral("Note: the password ends in a blank, which is part of it (in cmd.exe, "
                           "write echo secret| with no blank before the bar)."));
    return true;
}

#ifdef VILKOTTI_PASSWD_TEST_PLACE
// The tests' build of the command (never installed) writes where its environment says, trusting
// its own user; without that it refuses to run, so it never touches the machine's setting.
bool takeTestPlace()
{
    const char* root = std::getenv("VILKOTTI_TEST_SETTING_ROOT");
    const char* from = std::getenv("VILKOTTI_TEST_CHECKED_FROM");
    if (!root || !*root || !from) {
        say(QStringLiteral("This test build needs VILKOTTI_TEST_SETTING_ROOT and "
                           "VILKOTTI_TEST_CHECKED_FROM."));
        return false;
    }
    password::setSystemSettingPlace(password_os::testPlace(root, from));
    return true;
}
#endif

QString helpText()
{
    return QStringLiteral(
        "Sets the sign-in password of Vilkotti sales manager for every user of this computer.\n"
        "\n"
        "Reads the new password from standard input. On a terminal it asks twice, without\n"
        "showing what is typed; otherwise it takes the first line. A password has at most\n"
        "%1 characters of UTF-8 text and no control or invisible characters (no tab, no\n"
        "NUL, no zero-width space), as the sign-in box must be able to type it. Only a hash\n"
        "of the password is stored, in\n"
        "  %2,\n"
        "which overrides the password the program ships with. Run it as administrator (root).\n"
        "\n"
        "Exit status: 0 the password was changed; 1 nothing was changed, as no password, an\n"
        "empty, an unusable or two different ones were given; 2 the setting could not be\n"
        "written, and the old one is as it was.")
        .arg(
            QString::fromStdString(password_os::withThousands(password_os::kMaxPasswordCharacters)),
            password::systemSettingLocation());
}

int run(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vilkotti-passwd"));

#ifdef VILKOTTI_PASSWD_TEST_PLACE
    if (!takeTestPlace())
        return WriteFailed;
#endif

    QCommandLineParser parser;
    parser.setApplicationDescription(helpText());
    parser.addHelpOption();
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        say(QStringLiteral(
            "The password is read from standard input, never from the command line."));
        return Refused;
    }

    QString password;
    {
        SecretLine line;
        const bool read
            = password_os::inputIsTerminal() ? readTypedPassword(line) : readPipedPassword(line);
        if (!read)
            return Refused;
        password = QString::fromUtf8(line.view().data(), qsizetype(line.view().size()));
    }

    const auto written = password::writeSystemPassword(password, say);
    wipe(password);
    if (!written) {
        say(written.error() + QStringLiteral(" Nothing was changed."));
        return WriteFailed;
    }
    // The change is made: the status says so even if nobody reads this any more.
    if (std::fputs("vilkotti-passwd: the sign-in password has been changed.\n", stdout) < 0
        || std::fflush(stdout) != 0)
        say(QStringLiteral("The sign-in password has been changed, but standard output could "
                           "not be written: %1.")
                .arg(QString::fromLocal8Bit(std::strerror(errno))));
    return Changed;
}

} // namespace

int main(int argc, char* argv[])
{
    // Before Qt opens anything, which would take the number of a closed standard input.
    if (!password_os::standardInputIsOpen()) {
        (void)std::fputs("vilkotti-passwd: standard input is closed, so no password can be read; "
                         "give it on standard input (a terminal or a pipe). Nothing was "
                         "changed.\n",
            stderr);
        return Refused;
    }
    password_os::guardProcess();
    try {
        return run(argc, argv);
    } catch (...) { // no memory for Qt's own work
        (void)std::fputs("vilkotti-passwd: not enough memory. Nothing was changed.\n", stderr);
        return WriteFailed;
    }
}
