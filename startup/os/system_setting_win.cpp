// The administrator's setting on Windows: the value passwordHash of the registry key
// HKEY_LOCAL_MACHINE\<root>\login, where QSettings (NativeFormat, SystemScope) keeps
// "login/passwordHash" of the organisation and application vilkotti. Once the key <root>
// exists it alone decides: a missing value, another type than REG_SZ, an empty or an over-long
// value is damage. A value is replaced in one call, so the old one stays whole on failure.
// As on POSIX, a key that someone other than Administrators and SYSTEM could change (its owner,
// or an entry of its access list that allows a change) is damage, and is not written.
#include "startup/os/system_setting.h"

#include "base/wide_text.h"
#include "startup/os/windows_text.h"

// NOMINMAX and WIN32_LEAN_AND_MEAN come from the build (libstdc++ defines the first too).
#include <windows.h>

#include <sddl.h>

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

vilkotti::Unexpected<std::string> damaged(std::string problem)
{
    return vilkotti::Unexpected {std::move(problem)};
}

bool isAdministration(PSID sid)
{
    return IsWellKnownSid(sid, WinBuiltinAdministratorsSid)
        || IsWellKnownSid(sid, WinLocalSystemSid);
}

std::string sidText(PSID sid)
{
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text))
        return "an unknown account";
    std::string result = vilkotti::toUtf8(text, wcslen(text));
    LocalFree(text);
    return result;
}

// Why someone other than Administrators and SYSTEM could change the key, with the fix; "" when
// nobody could.
std::string untrustedKey(HKEY key, const std::string& shown)
{
    constexpr SECURITY_INFORMATION kWanted = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    constexpr ACCESS_MASK kChanges = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE
        | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
    const std::string fix
        = "; let only Administrators and SYSTEM change it (in its Permissions in regedit)";
    DWORD size = 0;
    LSTATUS status = RegGetKeySecurity(key, kWanted, nullptr, &size);
    if (status != ERROR_INSUFFICIENT_BUFFER)
        return shown + ": " + systemText(status);
    std::vector<BYTE> buffer(size);
    status = RegGetKeySecurity(key, kWanted, buffer.data(), &size);
    if (status != ERROR_SUCCESS)
        return shown + ": " + systemText(status);
    const PSECURITY_DESCRIPTOR descriptor = buffer.data();
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) || !owner)
        return shown + " has no owner" + fix;
    if (!isAdministration(owner))
        return shown + " belongs to " + sidText(owner) + ", who could change it" + fix;
    BOOL present = FALSE;
    PACL list = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted))
        return shown + ": " + systemText(GetLastError());
    if (!present || !list)
        return shown + " has no access list, so every user may change it" + fix;
    for (DWORD i = 0; i < list->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(list, i, &entry))
            return shown + ": " + systemText(GetLastError());
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
            continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        auto* sid = reinterpret_cast<PSID>(&allowed->SidStart);
        if ((allowed->Mask & kChanges) != 0 && !isAdministration(sid))
            return std::string(shown)
                .append(" may be changed by ")
                .append(sidText(sid))
                .append(fix);
    }
    return {};
}

StoredSetting readSetting(const std::string& root)
{
    Key key;
    LSTATUS status = RegOpenKeyExW(
        HKEY_LOCAL_MACHINE, vilkotti::toWide(root).c_str(), 0, KEY_READ, &key.handle);
    if (status == ERROR_FILE_NOT_FOUND)
        return std::optional<std::string>();
    if (status != ERROR_SUCCESS)
        return damaged(keyName(root) + ": " + systemText(status));
    if (std::string problem = untrustedKey(key.handle, keyName(root)); !problem.empty())
        return damaged(problem);
    const std::string shown = keyName(root) + "\\login, value passwordHash";
    Key login;
    status = RegOpenKeyExW(key.handle, kSubkey, 0, KEY_READ, &login.handle);
    if (status != ERROR_SUCCESS)
        return damaged(shown + ": " + systemText(status));
    if (std::string problem = untrustedKey(login.handle, keyName(root) + "\\login");
        !problem.empty())
        return damaged(problem);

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
    return std::optional<std::string>(vilkotti::toUtf8(text.data(), length));
}

// The key names from the root down to login, each a full path under HKEY_LOCAL_MACHINE.
std::vector<std::wstring> keyChain(const std::string& root)
{
    std::vector<std::wstring> chain;
    const std::wstring full = vilkotti::toWide(root) + L'\\' + kSubkey;
    for (std::size_t at = full.find(L'\\'); at != std::wstring::npos; at = full.find(L'\\', at + 1))
        chain.push_back(full.substr(0, at));
    chain.push_back(full);
    return chain;
}

// Whether the key is there: one this run may not open exists too, and is never removed.
bool keyExists(const std::wstring& path)
{
    Key key;
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key.handle)
        != ERROR_FILE_NOT_FOUND;
}

vilkotti::Unexpected<WriteFailure> failed(LSTATUS status)
{
    return vilkotti::Unexpected {WriteFailure {systemText(status), status == ERROR_ACCESS_DENIED}};
}

vilkotti::Unexpected<WriteFailure> failed(std::string cause)
{
    return vilkotti::Unexpected {WriteFailure {std::move(cause), false}};
}

// A key of the chain that exists but that others could change: the sign-in would not trust it.
std::string untrustedChain(const std::string& root)
{
    for (const std::string& path : {root, root + "\\login"}) {
        Key key;
        if (RegOpenKeyExW(
                HKEY_LOCAL_MACHINE, vilkotti::toWide(path).c_str(), 0, READ_CONTROL, &key.handle)
            != ERROR_SUCCESS)
            break;
        if (std::string problem = untrustedKey(key.handle, keyName(path)); !problem.empty())
            return problem;
    }
    return {};
}

vilkotti::Expected<void, WriteFailure> writeSetting(const std::string& root, std::string_view hash)
{
    if (std::string problem = untrustedChain(root); !problem.empty())
        return failed(problem + " and run this again");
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
    const std::wstring value = vilkotti::toWide(hash);
    status = RegSetValueExW(login.handle, kValue, 0, REG_SZ,
        reinterpret_cast<const BYTE*>(value.c_str()), DWORD((value.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS) {
        removeCreated();
        return failed(status);
    }
    const StoredSetting back = readSetting(root);
    if (!back || !*back || **back != hash)
        return failed("the new value did not read back as it was written"
            + (back ? std::string() : " (" + back.error() + ")"));
    return {};
}

} // namespace

SettingPlace builtInPlace()
{
    return SettingPlace {"SOFTWARE\\vilkotti\\vilkotti", 0, {}};
}

SettingPlace testPlace(const std::string& root, const std::string& checkedFrom)
{
    return SettingPlace {root, 0, checkedFrom};
}

std::string describeSetting(const SettingPlace& place)
{
    return keyName(place.root) + "\\login, value passwordHash";
}

StoredSetting readSystemSetting(const SettingPlace& place)
{
    try {
        return readSetting(place.root);
    } catch (...) {
        return damaged(describeSetting(place) + " cannot be read");
    }
}

vilkotti::Expected<void, WriteFailure> writeSystemSetting(const SettingPlace& place,
    std::string_view hash, const std::function<void(const std::string&)>& /*notice*/)
{
    try {
        return writeSetting(place.root, hash);
    } catch (...) {
        return failed(std::string("not enough memory"));
    }
}

} // namespace password_os
