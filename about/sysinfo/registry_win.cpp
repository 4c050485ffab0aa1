// The Windows registry, read through RegOpenKeyExA, RegQueryValueExA and RegCloseKey.
#include "about/sysinfo/registry.h"

// NOMINMAX and WIN32_LEAN_AND_MEAN come from the build (libstdc++ defines the first too).
#include <windows.h>

namespace about {
namespace {

static_assert(kRegSz == REG_SZ && kRegExpandSz == REG_EXPAND_SZ && kRegBinary == REG_BINARY
    && kRegDword == REG_DWORD && kRegMultiSz == REG_MULTI_SZ && kRegNone == REG_NONE);
static_assert(kErrorSuccess == ERROR_SUCCESS && kErrorFileNotFound == ERROR_FILE_NOT_FOUND
    && kErrorInvalidHandle == ERROR_INVALID_HANDLE && kErrorMoreData == ERROR_MORE_DATA);
// Read access only: a standard account is refused write access to HKEY_LOCAL_MACHINE.
static_assert(KEY_READ == 0x20019);

// The predefined handles are the 32-bit values sign-extended, as <winreg.h> defines them.
// A handle is a number to the registry calls, not memory, so the cast costs nothing.
HKEY toHkey(RegistryRoot root)
{
    return reinterpret_cast<HKEY>( // NOLINT(performance-no-int-to-ptr)
        static_cast<ULONG_PTR>(static_cast<LONG>(root)));
}

HKEY toHkey(Registry::Key key)
{
    return reinterpret_cast<HKEY>(key); // NOLINT(performance-no-int-to-ptr)
}

class WindowsRegistry final : public Registry
{
public:
    RegistryStatus openKey(RegistryRoot root, const std::string& path, Key& key) override
    {
        HKEY opened = nullptr;
        const LSTATUS status = RegOpenKeyExA(toHkey(root), path.c_str(), 0, KEY_READ, &opened);
        key = reinterpret_cast<Key>(opened);
        return status;
    }

    RegistryStatus queryValue(Key key, const std::string& name, std::uint32_t& type,
        unsigned char* data, std::uint32_t& size) override
    {
        DWORD valueType = REG_NONE;
        DWORD valueSize = size;
        const LSTATUS status
            = RegQueryValueExA(toHkey(key), name.c_str(), nullptr, &valueType, data, &valueSize);
        type = valueType;
        size = valueSize;
        return status;
    }

    RegistryStatus closeKey(Key key) override { return RegCloseKey(toHkey(key)); }
};

} // namespace

std::unique_ptr<Registry> makeSystemRegistry()
{
    return std::make_unique<WindowsRegistry>();
}

} // namespace about
