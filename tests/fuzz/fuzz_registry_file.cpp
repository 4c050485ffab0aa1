// Fuzz target: any bytes as a registry export file. Reading it must never fail, and the
// keys the program looks up must answer with the registry calls' own size rules.
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "about/key_value.h"
#include "about/registry_file.h"
#include "about/sysinfo_launcher.h"
#include "fuzz_check.h"

namespace {

using about::Registry;
using about::RegistryFile;

// Keys and values the program reads, and some that the seeds and the dictionary spell.
const std::pair<std::string, std::string> kLookups[] = {
    {std::string(about::kSysInfoPathKey), std::string(about::kSysInfoPathValue)},
    {std::string(about::kSysInfoFolderKey), std::string(about::kSysInfoFolderValue)},
    {"SOFTWARE\\Vilkotti\\RegistryCases", "Text"},
    {"SOFTWARE\\Vilkotti\\RegistryCases", "Multi"},
    {"SOFTWARE\\Vilkotti\\RegistryCases", ""},
    {"SOFTWARE", "A"},
    {"", ""},
};

void checkValue(Registry& registry, Registry::Key key, const std::string& name)
{
    // Size only, then into the program's buffer, then into one too small.
    std::uint32_t type = 0;
    std::uint32_t needed = 0;
    const auto sizeStatus = registry.queryValue(key, name, type, nullptr, needed);
    if (sizeStatus != about::kErrorSuccess) {
        FUZZ_CHECK(sizeStatus == about::kErrorFileNotFound);
        return;
    }

    std::array<unsigned char, about::kKeyValueBufferSize> buffer {};
    std::uint32_t size = buffer.size();
    std::uint32_t typeRead = 0;
    const auto status = registry.queryValue(key, name, typeRead, buffer.data(), size);
    FUZZ_CHECK(typeRead == type && size == needed);
    FUZZ_CHECK(status == (needed <= buffer.size() ? about::kErrorSuccess : about::kErrorMoreData));

    if (needed == 0)
        return;
    std::array<unsigned char, about::kKeyValueBufferSize> small {};
    std::uint32_t smallSize = needed - 1;
    FUZZ_CHECK(
        registry.queryValue(key, name, typeRead, small.data(), smallSize) == about::kErrorMoreData);
    FUZZ_CHECK(smallSize == needed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    RegistryFile registry
        = RegistryFile::fromText(std::string_view(reinterpret_cast<const char*>(data), size));

    for (const auto& [path, name] : kLookups) {
        Registry::Key key = 0;
        const auto status = registry.openKey(about::kHkeyLocalMachine, path, key);
        if (status != about::kErrorSuccess) {
            FUZZ_CHECK(status == about::kErrorFileNotFound);
            continue;
        }
        checkValue(registry, key, name);
        FUZZ_CHECK(registry.closeKey(key) == about::kErrorSuccess);
        FUZZ_CHECK(registry.closeKey(key) == about::kErrorInvalidHandle);

        std::string text = "unchanged";
        about::GetKeyValue(registry, about::kHkeyLocalMachine, path, name, text);
    }
    return 0;
}
