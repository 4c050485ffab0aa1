// Reading one registry value as text: how the About box finds the System Information tool.
#pragma once

#include <string>

#include "about/sysinfo/registry.h"

namespace about {

enum class KeyValueResult {
    Read, // the key was opened and the value read
    NotRead, // no such key or value, or a value larger than 1024 bytes
    Error, // a value of size 0, which has no text to take: the caller gives up at once
};

inline constexpr std::uint32_t kKeyValueBufferSize = 1024;

// Reads the value SubKeyRef of the key KeyName under KeyRoot. When Read, KeyVal holds a
// string value's text without its terminator or a DWORD in decimal, and keeps what it held
// for a value of any other type; otherwise KeyVal is "". The key is always closed again.
KeyValueResult GetKeyValue(Registry& registry, RegistryRoot KeyRoot, const std::string& KeyName,
    const std::string& SubKeyRef, std::string& KeyVal);

} // namespace about
