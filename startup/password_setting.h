// The sign-in password setting: an Argon2id hash string, never the password itself.
// The administrator's system setting overrides the default shipped in the resources; a
// user-scope value is never read, since the user could swap it. Once the system setting
// exists at all it alone decides: if it holds no valid hash, nobody signs in ("damaged").
// Where it lives (fixed at build time) and how it is read and replaced is the platform's
// (startup/os/system_setting.h).
#pragma once

#include "base/expected.h"
#include "startup/os/system_setting.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace password {

enum class Verdict {
    Correct,
    Wrong,
    SettingDamaged, // the system setting holds no acceptable hash: refused before verifying
    NotEnoughMemory, // the hash could not be computed, so the password was not checked
};

// What the sign-in says for NotEnoughMemory (the dialog stays, the window stays closed).
inline constexpr const char* kNotCheckedText
    = "The password could not be checked: not enough memory";

// The hash string in force: the system setting when one exists ("" when it is damaged), else
// the shipped default.
QByteArray configuredHash();

// Why the system setting is damaged, in one short line that names the file or folder and what
// is wrong with it (nothing secret: no hash, no password); "" when it is not.
QString settingDamage();

// Checks the typed password against a stored hash string.
Verdict verify(const QByteArray& storedHash, const QString& typed);

// verify(configuredHash(), typed)
Verdict check(const QString& typed);

// Why a new password cannot be stored ("" when it can): empty, longer than 1,024 characters,
// or holding a control character or a lone surrogate, none of which the sign-in box can type.
QString newPasswordProblem(const QString& newPassword);

// Hashes a new password (Argon2id, interactive limits) into the system setting. Succeeds once
// the new setting is in place and readable by every user; fails, with the reason and the old
// setting untouched, otherwise. `notice` hears of waits and warnings meanwhile.
vilkotti::Expected<void, QString> writeSystemPassword(
    const QString& newPassword, const std::function<void(const QString&)>& notice = {});

// The system setting's name for messages: its file, or its registry key and value.
QString systemSettingLocation();

// Moves the system setting, for tests (only a call moves it, nothing in the environment): an
// empty root goes back to the place the program was built with.
void setSystemSettingPlace(const password_os::SettingPlace& place);

} // namespace password
