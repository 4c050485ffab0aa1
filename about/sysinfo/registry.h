// Read access to the registry: open a key, read a value into the caller's buffer, close
// the key, with the Win32 calls' types, sizes and error codes on every platform.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace about {

// A predefined root key, by its 32-bit Win32 handle value.
using RegistryRoot = std::uint32_t;
inline constexpr RegistryRoot kHkeyClassesRoot = 0x80000000;
inline constexpr RegistryRoot kHkeyCurrentUser = 0x80000001;
inline constexpr RegistryRoot kHkeyLocalMachine = 0x80000002;
inline constexpr RegistryRoot kHkeyUsers = 0x80000003;
inline constexpr RegistryRoot kHkeyCurrentConfig = 0x80000005;

// Value types.
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;

// Win32 error codes; 0 is success.
using RegistryStatus = std::int32_t;
inline constexpr RegistryStatus kErrorSuccess = 0;
inline constexpr RegistryStatus kErrorFileNotFound = 2;
inline constexpr RegistryStatus kErrorInvalidHandle = 6;
inline constexpr RegistryStatus kErrorMoreData = 234;

class Registry
{
public:
    // An open key; meaningful only to the registry that opened it.
    using Key = std::uintptr_t;

    virtual ~Registry() = default;

    // Opens `path` (backslash-separated, not starting with one) under `root` for reading.
    virtual RegistryStatus openKey(RegistryRoot root, const std::string& path, Key& key) = 0;

    // Reads the value `name` ("" is the key's default value) of an open key. `size` holds
    // the buffer's size in bytes and receives the value's size, also when the buffer is too
    // small (kErrorMoreData, buffer contents then unspecified) or `data` is null (size only).
    // Strings come in the ANSI code page (UTF-8 outside Windows), with their stored NUL.
    virtual RegistryStatus queryValue(Key key, const std::string& name, std::uint32_t& type,
        unsigned char* data, std::uint32_t& size)
        = 0;

    virtual RegistryStatus closeKey(Key key) = 0;

    // Why the last lookup found nothing it could trust, in one short line for the user to pass
    // on; "" when there is nothing to say (no such key is no reason).
    virtual std::string unavailableReason() const { return {}; }
};

// The registry of this system: the real one on Windows, elsewhere the registry export
// file named when the program was built.
std::unique_ptr<Registry> makeSystemRegistry();

} // namespace about
