// vilkotti-passwd: the administrator's command that sets the sign-in password for every user.
// Reads the new password from standard input and stores only its hash in the system settings.
// The terminal, console and pipe reading is the platform's: startup/os/secret_input_*.cpp.
#include "startup/os/password_rules.h"
#include "startup/os/secret_input.h"
#include "startup/password_setting.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <sodium.h>

#include <cstdio>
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
std::string problemWith(ReadStatus status, const SecretLine& line, const std::string& error)
{
    switch (status) {
    case ReadStatus::Failed:
        return error;
    case ReadStatus::TooLong:
        return describe(password_os::PasswordProblem::TooLong);
    // NoInput is judged by the same rules as a line that was read, on whatever the SecretLine
    // holds.
    case ReadStatus::NoInput:
    case ReadStatus::Line:
        break;
    }
    return describe(password_os::checkNewPassword(line.view()));
}

// Asks twice on a terminal, so a typing slip cannot lock everybody out. A password that cannot
// be stored is refused after the first answer.
bool readTypedPassword(SecretLine& password)
{
    std::string error;
    const ReadStatus first = password_os::readHiddenLine("New sign-in password: ", password, error);
    // Caught before problemWith, which would answer with a password rule instead of saying that
    // nothing was read.
    if (first == ReadStatus::NoInput) {
        say(QStringLiteral("No password was read; nothing was changed."));
        return false;
    }
    if (const std::string problem = problemWith(first, password, error); !problem.empty()) {
        say(nothingChanged(problem));
        return false;
    }
    SecretLine again;
    const ReadStatus second
        = password_os::readHiddenLine("Retype the new password: ", again, error);
    // A failed read is told apart first, so its own reason is shown rather than a mismatch.
    if (second == ReadStatus::Failed) {
        say(nothingChanged(error));
        return false;
    }
    // Bytes are compared, so "abc" and "abc " differ. A second answer that is missing or too long
    // also counts as a mismatch.
    if (second != ReadStatus::Line || again.view() != password.view()) {
        say(QStringLiteral("The two passwords do not match; nothing was changed."));
        return false;
    }
    return true;
}

bool readPipedPassword(SecretLine& password)
{
    std::string error;
    const ReadStatus status = password_os::readPipedLine(password, error);
    if (const std::string problem = problemWith(status, password, error); !problem.empty()) {
        say(nothingChanged(problem));
        return false;
    }
    return true;
}

QString helpText()
{
    // The two-argument arg() fills both places in one pass, so a percent sign in the location is
    // not taken for a placeholder.
    return QStringLiteral(
        "Sets the sign-in password of Vilkotti sales manager for every user of this computer.\n"
        "\n"
        "Reads the new password from standard input. On a terminal it asks twice, without\n"
        "showing what is typed; otherwise it takes the first line. A password has at most\n"
        "%1 characters of UTF-8 text and no control characters (no tab, no NUL), as the\n"
        "sign-in box must be able to type it. Only a hash of the password is stored, in\n"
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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vilkotti-passwd"));

    QCommandLineParser parser;
    parser.setApplicationDescription(helpText());
    parser.addHelpOption();
    // Ends the process itself for --help (status 0) and for an unknown option (status 1, the same
    // as Refused).
    parser.process(app);
    // An argument can show up in process lists and shell history, so it is refused before any
    // input is read.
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
        // The conversion cannot fail: malformed UTF-8 becomes U+FFFD, so unusable bytes have to be
        // refused before this point.
        password = QString::fromUtf8(line.view().data(), qsizetype(line.view().size()));
    }

    QString error;
    const bool written = password::writeSystemPassword(password, &error, say);
    // Comes before the branch so that success and failure both clear the copy.
    wipe(password);
    if (!written) {
        say(error + QStringLiteral(" Nothing was changed."));
        return WriteFailed;
    }
    std::puts("vilkotti-passwd: the sign-in password has been changed.");
    return Changed;
}
