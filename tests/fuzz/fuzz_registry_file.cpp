// Fuzz target: any bytes as a registry export file. Reading it must never fail, must take
// memory and processor time in proportion to its size (at most kHeapBytesPerByte bytes of heap
// and kSecondsPerByte seconds per byte, beyond a small constant), and the keys the program
// looks up must answer with the registry calls' own size rules.
#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <utility>

#include "about/sysinfo/key_value.h"
#include "about/sysinfo/registry_file.h"
#include "about/sysinfo/sysinfo_launcher.h"
#include "allocation_count.h"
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

// The reader takes at most 9 bytes of heap per byte of the file (tests/platform/tst_registry.cpp
// measures its worst cases) and 5-20 ns per byte in a release build; the bounds leave room for
// the instrumented builds. The earlier reader took 1.5 GB for 80 KB of one deep section path.
constexpr std::size_t kHeapBytesPerByte = 32;
constexpr std::size_t kHeapConstant = 64 * 1024;
constexpr double kSecondsPerByte = 2e-6;
constexpr double kSecondsConstant = 0.05;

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
    const std::clock_t start = std::clock();
    std::size_t peak = 0;
    RegistryFile registry = [&] {
        const allocation_count::PeakBytes count;
        RegistryFile read
            = RegistryFile::fromText(std::string_view(reinterpret_cast<const char*>(data), size));
        peak = count.peak();
        return read;
    }();
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    FUZZ_CHECK(peak <= kHeapBytesPerByte * size + kHeapConstant);
    FUZZ_CHECK(seconds <= kSecondsPerByte * double(size) + kSecondsConstant);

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
