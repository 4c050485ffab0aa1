// The administrator's setting on Windows: the value passwordHash of the registry key
// HKEY_LOCAL_MACHINE\<root>\login, where QSettings (NativeFormat, SystemScope) keeps
// "login/passwordHash" of the organisation and application vilkotti. Once the key <root>
// exists it alone decides: a missing value, another type than REG_SZ, an empty or an over-long
// value is damage. A value is replaced in one call, so the old one stays whole on failure.
#include "startup/os/system_setting.h"

#include "startup/os/windows_text.h"

// NOMINMAX and WIN32_LEAN_AND_MEAN come from the build (libstdc++ defines the first too).
#include <windows.h>

#include <vector>

namespace password_os {
namespace {

constexpr const wchar_t* kSubkey = L"login";
constexpr const wchar_t* kValue = L"passwordHash";
// A hash takes about 100 characters; a much larger value is no hash.
constexpr DWORD kMaxValueBytes = 4096;

class Key
{
public:
    Key() = default;
    ~Key()
    {
        if (handle)
            RegCloseKey(handle);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    HKEY handle = nullptr;
};

std::string keyName(const std::string& root)
{
    return "HKEY_LOCAL_MACHINE\\" + root;
}

StoredSetting damaged(std::string problem)
{
    return StoredSetting {SettingState::Damaged, {}, std::move(problem)};
}

StoredSetting readSetting(const std::string& root)
{
    Key key;
    LSTATUS status
        = RegOpenKeyExW(HKEY_LOCAL_MACHINE, toWide(root).c_str(), 0, KEY_READ, &key.handle);
    if (status == ERROR_FILE_NOT_FOUND)
        return StoredSetting {SettingState::Absent, {}, {}};
    if (status != ERROR_SUCCESS)
        return damaged(keyName(root) + ": " + systemText(status));
    const std::string shown = describeSetting(root);
    Key login;
    status = RegOpenKeyExW(key.handle, kSubkey, 0, KEY_READ, &login.handle);
    if (status != ERROR_SUCCESS)
        return damaged(shown + ": " + systemText(status));

    DWORD type = REG_NONE;
    DWORD size = 0;
    status = RegQueryValueExW(login.handle, kValue, nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS)
        return damaged(shown + ": " + systemText(status));
    if (type != REG_SZ)
        return damaged(
            shown + " is not a string value (REG_SZ) but of type " + std::to_string(type));
    if (size > kMaxValueBytes || size % sizeof(wchar_t) != 0)
        return damaged(shown + " has " + std::to_string(size) + " bytes, which no hash has");
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
    DWORD read = size;
    status = RegQueryValueExW(
        login.handle, kValue, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &read);
    if (status != ERROR_SUCCESS || type != REG_SZ || read > size)
        return damaged(shown + " changed while it was read");
    std::size_t length = read / sizeof(wchar_t);
    if (length > 0 && text[length - 1] == L'\0')
        --length;
    if (length == 0)
        return damaged(shown + " is empty");
    // A hash is printable ASCII; a NUL, a blank or anything else is damage.
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] <= L' ' || text[i] > L'~')
            return damaged(shown + " holds characters that no hash has");
    return StoredSetting {SettingState::Present, toUtf8(text.data(), length), {}};
}

// The key names from the root down to login, each a full path under HKEY_LOCAL_MACHINE.
std::vector<std::wstring> keyChain(const std::string& root)
{
    std::vector<std::wstring> chain;
    const std::wstring full = toWide(root) + L'\\' + kSubkey;
    for (std::size_t at = full.find(L'\\'); at != std::wstring::npos; at = full.find(L'\\', at + 1))
        chain.push_back(full.substr(0, at));
    chain.push_back(full);
    return chain;
}

bool keyExists(const std::wstring& path)
{
    Key key;
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key.handle)
        == ERROR_SUCCESS;
}

WriteResult failed(LSTATUS status)
{
    WriteResult result;
    result.error = systemText(status);
    result.permissionDenied = status == ERROR_ACCESS_DENIED;
    return result;
}

WriteResult writeSetting(const std::string& root, std::string_view hash)
{
    // The keys this call creates are removed again if it fails: an empty key left behind
    // would count as a damaged setting, and lock everybody out.
    const std::vector<std::wstring> chain = keyChain(root);
    std::size_t firstMissing = chain.size();
    while (firstMissing > 0 && !keyExists(chain[firstMissing - 1]))
        --firstMissing;
    const auto removeCreated = [&] {
        for (std::size_t i = chain.size(); i > firstMissing; --i)
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, chain[i - 1].c_str());
    };

    Key login;
    LSTATUS status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, chain.back().c_str(), 0, nullptr,
        REG_OPTION_NON_VOLATILE, KEY_SET_VALUE | KEY_QUERY_VALUE, nullptr, &login.handle, nullptr);
    if (status != ERROR_SUCCESS) {
        removeCreated();
        return failed(status);
    }
    const std::wstring value = toWide(std::string(hash));
    status = RegSetValueExW(login.handle, kValue, 0, REG_SZ,
        reinterpret_cast<const BYTE*>(value.c_str()), DWORD((value.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS) {
        removeCreated();
        return failed(status);
    }
    const StoredSetting back = readSetting(root);
    WriteResult result;
    result.written = back.state == SettingState::Present && back.hash == hash;
    if (!result.written)
        result.error = "the new value did not read back as it was written";
    return result;
}

} // namespace

std::string defaultSettingRoot(const std::string& /*qtSettingsFolder*/)
{
    return "SOFTWARE\\vilkotti\\vilkotti";
}

std::string describeSetting(const std::string& root)
{
    return keyName(root) + "\\login, value passwordHash";
}

StoredSetting readSystemSetting(const std::string& root)
{
    try {
        return readSetting(root);
    } catch (...) {
        return damaged(describeSetting(root) + " cannot be read");
    }
}

WriteResult writeSystemSetting(const std::string& root, std::string_view hash,
    const std::function<void(const std::string&)>& /*notice*/)
{
    try {
        return writeSetting(root, hash);
    } catch (...) {
        WriteResult result;
        result.error = "not enough memory";
        return result;
    }
}

} // namespace password_os
