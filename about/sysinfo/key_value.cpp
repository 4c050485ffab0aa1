// Reads a registry value into a 1024-byte buffer and takes its text.
#include "about/sysinfo/key_value.h"

#include <array>

namespace about {
namespace {

// The buffer holds at least four bytes, NUL beyond the value, so a short DWORD reads
// as its low bytes.
std::uint32_t littleEndianDword(const std::array<unsigned char, kKeyValueBufferSize>& buffer)
{
    return static_cast<std::uint32_t>(buffer[0]) | static_cast<std::uint32_t>(buffer[1]) << 8
        | static_cast<std::uint32_t>(buffer[2]) << 16 | static_cast<std::uint32_t>(buffer[3]) << 24;
}

} // namespace

KeyValueResult GetKeyValue(Registry& registry, RegistryRoot KeyRoot, const std::string& KeyName,
    const std::string& SubKeyRef, std::string& KeyVal)
{
    Registry::Key key = 0;
    if (registry.openKey(KeyRoot, KeyName, key) != kErrorSuccess) {
        KeyVal.clear();
        return KeyValueResult::NotRead;
    }

    std::array<unsigned char, kKeyValueBufferSize> buffer {};
    std::uint32_t type = kRegNone;
    std::uint32_t size = kKeyValueBufferSize;
    const RegistryStatus status = registry.queryValue(key, SubKeyRef, type, buffer.data(), size);
    // Size 0 leaves no last character to look at; a size beyond the buffer would read past it.
    const KeyValueResult result = status != kErrorSuccess ? KeyValueResult::NotRead
        : size == 0 || size > buffer.size()               ? KeyValueResult::Error
                                                          : KeyValueResult::Read;
    if (result != KeyValueResult::Read) {
        KeyVal.clear();
        registry.closeKey(key);
        return result;
    }

    // Drop a string's terminator: the last character when it is NUL.
    const std::size_t length = buffer[size - 1] == 0 ? size - 1 : size;
    if (type == kRegSz)
        KeyVal.assign(reinterpret_cast<const char*>(buffer.data()), length);
    else if (type == kRegDword)
        KeyVal = std::to_string(littleEndianDword(buffer));

    registry.closeKey(key);
    return KeyValueResult::Read;
}

} // namespace about
