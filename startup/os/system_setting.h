// The administrator's sign-in password setting as the operating system keeps it (plain C++,
// no Qt). One source file per platform:
//   system_setting_posix.cpp  the file <settings folder>/vilkotti/vilkotti.conf, where the
//                             settings folder is fixed when the program is built (the install's
//                             sysconfdir + /xdg: /etc/xdg for the Debian package), read and
//                             replaced through descriptors, never following a symbolic link
//                             there;
//   system_setting_win.cpp    the registry value passwordHash of the key
//                             HKEY_LOCAL_MACHINE\SOFTWARE\vilkotti\vilkotti\login, where
//                             QSettings (NativeFormat, SystemScope) keeps "login/passwordHash".
// Nothing at run time (qt.conf, the environment) moves it: only a test, by calling the Qt
// side's setSystemSettingPlace.
//
// A setting that someone other than the administrator could have written is damaged: on POSIX
// the file and every folder up from it must belong to root (or `trustedOwner`) and be writable
// by nobody else; on Windows only Administrators and SYSTEM may change the keys.
#pragma once

#include "base/expected.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace password_os {

struct SettingPlace
{
    // POSIX: the folder that holds the vilkotti folder; Windows: a key path under
    // HKEY_LOCAL_MACHINE.
    std::string root;
    // POSIX: the one user, besides whom nobody may be able to write the file or a folder above
    // it: root (0). A test that moves the setting into a folder of its own trusts itself.
    unsigned trustedOwner = 0;
    // POSIX: the highest folder whose owner and mode are checked; "" checks every one up to
    // "/". A test's place is checked from its own scratch folder down.
    std::string checkedFrom;
};

// The place the program was built with, trusting root.
SettingPlace builtInPlace();

// A place of a test's own: `root` in the scratch folder `checkedFrom`, trusting the user the
// process runs as.
SettingPlace testPlace(const std::string& root, const std::string& checkedFrom);

// The setting's full name for messages: a file path, or a registry key and value.
std::string describeSetting(const SettingPlace& place);

// The hash string the setting holds (not yet checked as a hash); nothing when no setting
// exists at all, so that the shipped default applies; or, as the error, why it is damaged:
// something is there, but not one hash that only the administrator could have written.
using StoredSetting = vilkotti::Expected<std::optional<std::string>, std::string>;

// Reads the setting without blocking, whatever is at its place (a FIFO, a device, a folder, a
// symbolic link or its loop are damage). Never throws.
StoredSetting readSystemSetting(const SettingPlace& place);

struct WriteFailure
{
    std::string cause; // such as the system's error text, with the fix where there is one
    bool permissionDenied = false; // the cause was a lack of permission
};

// Replaces the setting with one holding `hash`. Either the new setting is in place and
// readable by every user, or the old one is untouched. `notice` receives what the user should
// hear meanwhile (a wait for another run, a stale file it could not remove).
vilkotti::Expected<void, WriteFailure> writeSystemSetting(const SettingPlace& place,
    std::string_view hash, const std::function<void(const std::string&)>& notice);

} // namespace password_os
