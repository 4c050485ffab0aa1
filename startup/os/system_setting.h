// The administrator's sign-in password setting as the operating system keeps it (plain C++,
// no Qt). One source file per platform:
//   system_setting_posix.cpp  the file <settings folder>/vilkotti/vilkotti.conf (normally
//                             /etc/xdg/vilkotti/vilkotti.conf), read and replaced through
//                             descriptors, never following a symbolic link there;
//   system_setting_win.cpp    the registry value passwordHash of the key
//                             HKEY_LOCAL_MACHINE\SOFTWARE\vilkotti\vilkotti\login, where
//                             QSettings (NativeFormat, SystemScope) keeps "login/passwordHash".
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace password_os {

// `root` names where the setting lives: on POSIX the folder that stands for Qt's settings
// folder, on Windows a key path under HKEY_LOCAL_MACHINE.

// The root in use when no test moved it, given Qt's settings folder (QLibraryInfo::SettingsPath).
std::string defaultSettingRoot(const std::string& qtSettingsFolder);

// The setting's full name for messages: a file path, or a registry key and value.
std::string describeSetting(const std::string& root);

enum class SettingState {
    Absent, // nothing at all is there: the shipped default applies
    Present, // a setting that holds one hash string (not yet checked as a hash)
    Damaged, // anything else: something is there, but not one readable hash
};

struct StoredSetting
{
    SettingState state = SettingState::Damaged;
    std::string hash; // when Present
    std::string problem; // when Damaged: why, in a few words
};

// Reads the setting without blocking, whatever is at its place (a FIFO, a device, a folder, a
// symbolic link or its loop are Damaged). Never throws.
StoredSetting readSystemSetting(const std::string& root);

struct WriteResult
{
    bool written = false; // the new setting is in place, readable by every user
    std::string error; // when not written: the cause, such as the system's error text
    bool permissionDenied = false; // the cause was a lack of permission
};

// Replaces the setting with one holding `hash`. Either the new setting is in place and
// readable by every user, or the old one is untouched. `notice` receives what the user should
// hear meanwhile (a wait for another run, a stale file it could not remove).
WriteResult writeSystemSetting(const std::string& root, std::string_view hash,
    const std::function<void(const std::string&)>& notice);

} // namespace password_os
