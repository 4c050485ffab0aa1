// Reads the sign-in password hash (administrator's setting, else the shipped default), checks a
// typed password against it, and writes a new administrator's setting. The system setting's
// own reading and writing are the platform's: startup/os/system_setting_{posix,win}.cpp.
#include "startup/password_setting.h"

#include "startup/os/password_rules.h"
#include "startup/os/system_setting.h"

#include <QFile>
#include <QList>

#include <sodium.h>

#include <array>

namespace password {
namespace {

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

// A password as UTF-8, wiped when it goes out of scope.
class Utf8Secret
{
public:
    explicit Utf8Secret(const QString& text)
        : bytes_(text.toUtf8())
    {
    }
    ~Utf8Secret() { sodium_memzero(bytes_.data(), size_t(bytes_.size())); }
    Utf8Secret(const Utf8Secret&) = delete;
    Utf8Secret& operator=(const Utf8Secret&) = delete;

    const char* data() const { return bytes_.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(bytes_.size()); }
    std::string_view view() const { return {bytes_.constData(), size_t(bytes_.size())}; }

private:
    QByteArray bytes_;
};

password_os::SettingPlace& movedPlace()
{
    static password_os::SettingPlace place;
    return place;
}

// Where the system setting lives: the place built in (never Qt's settings folder, which a
// qt.conf beside a copy of the program moves, nor XDG_CONFIG_DIRS), unless a test moved it.
password_os::SettingPlace settingPlace()
{
    if (!movedPlace().root.empty())
        return movedPlace();
    return password_os::builtInPlace();
}

// The shipped default, read by the same rules as the administrator's file.
QByteArray shippedHash()
{
    QFile file(QStringLiteral(":/settings/default-password.conf"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray contents = file.read(qint64(password_os::kMaxSettingFileBytes) + 1);
    const auto hash = password_os::parseSettingFile(
        std::string_view(contents.constData(), size_t(contents.size())));
    return hash ? QByteArray::fromStdString(*hash) : QByteArray();
}

// The salt and digest of an acceptable hash string, decoded.
struct Parts
{
    std::array<unsigned char, crypto_pwhash_SALTBYTES> salt {};
    std::array<unsigned char, digestBytes> digest {};
};

bool decode(const QByteArray& base64, unsigned char* out, size_t size)
{
    size_t decoded = 0;
    return sodium_base642bin(out, size, base64.constData(), size_t(base64.size()), nullptr,
               &decoded, nullptr, sodium_base64_VARIANT_ORIGINAL_NO_PADDING)
        == 0
        && decoded == size;
}

bool hasLoneSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

} // namespace

QByteArray configuredHash()
{
    const password_os::StoredSetting stored = password_os::readSystemSetting(settingPlace());
    if (!stored)
        return {}; // refused by verify(): a setting that cannot be trusted fails closed
    return *stored ? QByteArray::fromStdString(**stored) : shippedHash();
}

QString settingDamage()
{
    const password_os::StoredSetting stored = password_os::readSystemSetting(settingPlace());
    if (!stored)
        return QString::fromStdString(stored.error());
    if (*stored && !isAcceptableHash(QByteArray::fromStdString(**stored)))
        return systemSettingLocation()
            + QStringLiteral(" holds no Argon2id hash with the interactive limits");
    return {};
}

Verdict verify(const QByteArray& storedHash, const QString& typed)
{
    if (!sodiumReady() || !isAcceptableHash(storedHash))
        return Verdict::SettingDamaged;
    // Computed here rather than by crypto_pwhash_str_verify, which reports a failed allocation
    // of its work area as a mismatch: not enough memory must never read as a wrong password.
    const QList<QByteArray> fields = storedHash.split('$');
    Parts parts;
    if (!decode(fields[4], parts.salt.data(), parts.salt.size())
        || !decode(fields[5], parts.digest.data(), parts.digest.size()))
        return Verdict::SettingDamaged;
    std::array<unsigned char, digestBytes> computed {};
    const Utf8Secret secret(typed);
    // The string's own limits, which isAcceptableHash held to the interactive ones.
    if (crypto_pwhash(computed.data(), computed.size(), secret.data(), secret.size(),
            parts.salt.data(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return Verdict::NotEnoughMemory; // with valid parameters, only an allocation fails
    const bool same = sodium_memcmp(computed.data(), parts.digest.data(), computed.size()) == 0;
    sodium_memzero(computed.data(), computed.size());
    return same ? Verdict::Correct : Verdict::Wrong;
}

Verdict check(const QString& typed)
{
    return verify(configuredHash(), typed);
}

QString newPasswordProblem(const QString& newPassword)
{
    if (hasLoneSurrogate(newPassword))
        return QString::fromStdString(describe(password_os::PasswordProblem::InvalidUtf8));
    const Utf8Secret secret(newPassword);
    return QString::fromStdString(password_os::explainNewPassword(secret.view()));
}

vilkotti::Expected<void, QString> writeSystemPassword(
    const QString& newPassword, const std::function<void(const QString&)>& notice)
{
    const auto fail = [](const QString& reason) { return vilkotti::Unexpected {reason}; };
    const QString problem = newPasswordProblem(newPassword);
    if (!problem.isEmpty())
        return fail(problem);
    if (!sodiumReady())
        return fail(QStringLiteral("The cryptography library libsodium could not start."));

    char hash[crypto_pwhash_STRBYTES];
    {
        const Utf8Secret secret(newPassword);
        if (crypto_pwhash_str(hash, secret.data(), secret.size(),
                crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
            != 0)
            return fail(QStringLiteral("The password could not be hashed: not enough memory."));
    }
    const auto written
        = password_os::writeSystemSetting(settingPlace(), hash, [&notice](const std::string& text) {
              if (notice)
                  notice(QString::fromStdString(text));
          });
    sodium_memzero(hash, sizeof hash);
    if (!written) {
        const QString advice = written.error().permissionDenied
            ? QStringLiteral(" (run this as administrator)")
            : QString();
        const QString cause = QString::fromStdString(written.error().cause);
        const QString message = QStringLiteral("Cannot write the password setting to %1: %2%3.");
        return fail(message.arg(systemSettingLocation(), cause, advice));
    }
    return {};
}

QString systemSettingLocation()
{
    return QString::fromStdString(password_os::describeSetting(settingPlace()));
}

void setSystemSettingPlace(const password_os::SettingPlace& place)
{
    movedPlace() = place;
}

} // namespace password
