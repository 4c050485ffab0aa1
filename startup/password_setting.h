// The sign-in password setting: an Argon2id hash string, never the password itself.
// The administrator's system-scope value overrides the default shipped in the resources;
// a user-scope value is never read, since the user could swap it.
#pragma once

#include <QByteArray>
#include <QString>

namespace password {

enum class Verdict {
    Correct,
    Wrong,
    SettingDamaged, // over-long, malformed or too costly: refused before verifying
};

// The hash string in force: the system setting when present, else the shipped default.
QByteArray configuredHash();

// Checks the typed password against a stored hash string.
Verdict verify(const QByteArray& storedHash, const QString& typed);

// verify(configuredHash(), typed)
Verdict check(const QString& typed);

// Hashes a new password (Argon2id, interactive limits) into the system setting.
// Returns false with a reason on failure; an empty password is refused.
bool writeSystemPassword(const QString& newPassword, QString* error);

} // namespace password
