// Reads the sign-in password hash (administrator's setting, else the shipped default), checks a
// typed password against it, and writes a new administrator's setting.
#include "startup/password_setting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QList>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <sodium.h>

#ifndef Q_OS_WIN
#include <cerrno>
#include <sys/stat.h>
#endif

namespace password {
namespace {

// NativeFormat: HKEY_LOCAL_MACHINE\SOFTWARE\vilkotti\vilkotti on Windows,
// <Qt settings path>/vilkotti/vilkotti.conf (normally /etc/xdg) elsewhere.
const QString organisation = QStringLiteral("vilkotti");
const QString application = QStringLiteral("vilkotti");
const QString hashKey = QStringLiteral("login/passwordHash");
const QString shippedDefaults = QStringLiteral(":/settings/default-password.conf");

// crypto_pwhash_str always writes a 32-byte digest; libsodium has no public name for it.
constexpr size_t digestBytes = 32;

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Length of the unpadded base64 text crypto_pwhash_str writes for `bytes` bytes.
qsizetype base64Length(size_t bytes)
{
    return qsizetype(sodium_base64_ENCODED_LEN(bytes, sodium_base64_VARIANT_ORIGINAL_NO_PADDING))
        - 1;
}

// Accepts only what crypto_pwhash_str makes with the interactive limits. Anything costlier
// would let a planted setting tie up the machine at every sign-in; anything else is not ours.
bool isAcceptableHash(const QByteArray& hash)
{
    if (hash.size() >= qsizetype(crypto_pwhash_STRBYTES) || hash.contains('\0'))
        return false;
    // The generic crypto_pwhash_str_needs_rehash would accept argon2i strings too.
    if (crypto_pwhash_argon2id_str_needs_rehash(hash.constData(),
            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return false;
    // needs_rehash reads the limits but lets a shortened salt or digest, a missing version or
    // another lane count through.
    const QByteArray limits = "m=" + QByteArray::number(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024)
        + ",t=" + QByteArray::number(crypto_pwhash_OPSLIMIT_INTERACTIVE) + ",p=1";
    const QList<QByteArray> fields = hash.split('$'); // "", argon2id, v=19, limits, salt, digest
    return fields.size() == 6 && fields[1] == "argon2id" && fields[2] == "v=19"
        && fields[3] == limits && fields[4].size() == base64Length(crypto_pwhash_SALTBYTES)
        && fields[5].size() == base64Length(digestBytes);
}

// A hand-edited INI file with the hash unquoted reads back as a list split at its commas.
QByteArray hashText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(',')).toUtf8();
    return value.toString().toUtf8();
}

// A password as UTF-8, wiped when it goes out of scope.
class Utf8Secret
{
public:
    explicit Utf8Secret(const QString& text)
        : bytes(text.toUtf8())
    {
    }
    ~Utf8Secret() { sodium_memzero(bytes.data(), size_t(bytes.size())); }
    Utf8Secret(const Utf8Secret&) = delete;
    Utf8Secret& operator=(const Utf8Secret&) = delete;

    const char* data() const { return bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(bytes.size()); }

private:
    QByteArray bytes;
};

#ifndef Q_OS_WIN
// Qt takes the system scope from the first entry of XDG_CONFIG_DIRS, which desktop sessions
// set to directories of their own (some under the user's home). The program and the admin
// command must agree on one file that only the administrator can write, so the system scope
// is pinned to Qt's settings path once the application object exists; a later
// QSettings::setPath, as in the tests, still moves it.
void pinSystemScope()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
        QLibraryInfo::path(QLibraryInfo::SettingsPath));
}

// QSettings reads a file it cannot reach (a directory without search permission) as an
// empty one, which would bring the shipped password back: only a file that is truly not
// there may do that.
bool isReachableOrAbsent(const QString& fileName)
{
    struct stat info;
    return ::stat(QFile::encodeName(fileName).constData(), &info) == 0 || errno == ENOENT;
}
#endif

} // namespace

#ifndef Q_OS_WIN
Q_COREAPP_STARTUP_FUNCTION(pinSystemScope)
#endif

QByteArray configuredHash()
{
    QSettings system(QSettings::NativeFormat, QSettings::SystemScope, organisation, application);
    system.setFallbacksEnabled(false);
    // An empty result is refused by verify(): a setting that cannot be read fails closed.
    if (system.status() != QSettings::NoError)
        return {};
    if (system.contains(hashKey))
        return hashText(system.value(hashKey));
#ifndef Q_OS_WIN
    if (!isReachableOrAbsent(system.fileName()))
        return {};
#endif
    const QSettings shipped(shippedDefaults, QSettings::IniFormat);
    return hashText(shipped.value(hashKey));
}

Verdict verify(const QByteArray& storedHash, const QString& typed)
{
    if (!sodiumReady() || !isAcceptableHash(storedHash))
        return Verdict::SettingDamaged;
    const Utf8Secret secret(typed);
    return crypto_pwhash_str_verify(storedHash.constData(), secret.data(), secret.size()) == 0
        ? Verdict::Correct
        : Verdict::Wrong;
}

Verdict check(const QString& typed)
{
    return verify(configuredHash(), typed);
}

bool writeSystemPassword(const QString& newPassword, QString* error)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (newPassword.isEmpty())
        return fail(QStringLiteral("The password is empty."));
    if (!sodiumReady())
        return fail(QStringLiteral("The cryptography library libsodium could not start."));

    QSettings system(QSettings::NativeFormat, QSettings::SystemScope, organisation, application);
    system.setFallbacksEnabled(false);
    const QString cannotWrite = QStringLiteral("Cannot write the password setting to %1")
                                    .arg(QDir::toNativeSeparators(system.fileName()));
    if (!system.isWritable())
        return fail(
            cannotWrite + QStringLiteral(": permission denied (run this as administrator)."));

    char hash[crypto_pwhash_STRBYTES];
    {
        const Utf8Secret secret(newPassword);
        if (crypto_pwhash_str(hash, secret.data(), secret.size(),
                crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
            != 0)
            return fail(QStringLiteral("Not enough memory to hash the password."));
    }
    system.setValue(hashKey, QString::fromLatin1(hash));
    system.sync();
    if (system.status() != QSettings::NoError)
        return fail(cannotWrite + QLatin1Char('.'));
#ifndef Q_OS_WIN
    // Every user's sign-in reads this file, whatever the administrator's umask.
    const QFile::Permissions readable
        = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions searchable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QFile::setPermissions(QFileInfo(system.fileName()).path(), readable | searchable);
    QFile::setPermissions(system.fileName(), readable);
#endif
    return true;
}

} // namespace password
