// Fuzz target: GetKeyValue over a registry that answers with whatever the input says: any
// status, type and reported size (0 and beyond the buffer included) and any bytes. The reader
// must stay inside its buffer, close every key it opened, and take exactly the text it read.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "about/sysinfo/key_value.h"
#include "fuzz_check.h"

namespace {

using about::Registry;
using about::RegistryStatus;

constexpr RegistryStatus kStatuses[] = {about::kErrorSuccess, about::kErrorFileNotFound,
    about::kErrorMoreData, about::kErrorInvalidHandle, 5 /* access denied */};

// Takes bytes off the front of the input; zeros once it runs out.
class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size)
        : rest_(reinterpret_cast<const char*>(data), size)
    {
    }
    std::uint8_t byte()
    {
        if (rest_.empty())
            return 0;
        const auto value = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return value;
    }
    std::uint32_t word()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | byte();
        return value;
    }
    std::string_view remaining() const { return rest_; }

private:
    std::string_view rest_;
};

class ScriptedRegistry final : public Registry
{
public:
    RegistryStatus openStatus = about::kErrorSuccess;
    RegistryStatus queryStatus = about::kErrorSuccess;
    std::uint32_t type = 0;
    std::uint32_t reportedSize = 0;
    std::string_view bytes;

    // What the reader should see in its buffer afterwards.
    std::array<unsigned char, about::kKeyValueBufferSize> written {};
    std::uint32_t capacity = 0;
    int opened = 0;
    int closed = 0;
    bool closedTheOpenKey = true;

    RegistryStatus openKey(about::RegistryRoot, const std::string&, Key& key) override
    {
        if (openStatus != about::kErrorSuccess)
            return openStatus;
        key = 0x51 + static_cast<Key>(opened++);
        return about::kErrorSuccess;
    }

    RegistryStatus queryValue(Key, const std::string&, std::uint32_t& typeOut, unsigned char* data,
        std::uint32_t& size) override
    {
        capacity = size;
        // Whatever is claimed, this registry writes only inside the buffer it was given.
        const std::size_t count = data == nullptr ? 0 : std::min<std::size_t>(bytes.size(), size);
        if (count > 0)
            std::memcpy(data, bytes.data(), count);
        std::copy_n(bytes.begin(), std::min(count, written.size()), written.begin());
        typeOut = type;
        size = reportedSize;
        return queryStatus;
    }

    RegistryStatus closeKey(Key key) override
    {
        closedTheOpenKey = closedTheOpenKey && key == 0x51 + static_cast<Key>(closed);
        ++closed;
        return about::kErrorSuccess;
    }
};

std::uint32_t littleEndian(const std::array<unsigned char, about::kKeyValueBufferSize>& buffer)
{
    return static_cast<std::uint32_t>(buffer[0]) | static_cast<std::uint32_t>(buffer[1]) << 8
        | static_cast<std::uint32_t>(buffer[2]) << 16 | static_cast<std::uint32_t>(buffer[3]) << 24;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    ScriptedRegistry registry;
    const std::uint8_t statuses = in.byte();
    registry.openStatus = kStatuses[(statuses & 0x0F) % std::size(kStatuses)];
    registry.queryStatus = kStatuses[(statuses >> 4) % std::size(kStatuses)];
    const std::uint8_t typeChoice = in.byte();
    const std::uint32_t anyType = in.word();
    // Mostly the string and number types the reader handles, sometimes anything at all.
    registry.type = typeChoice < 96 ? about::kRegSz : typeChoice < 160 ? about::kRegDword : anyType;
    const std::uint8_t sizeChoice = in.byte();
    const std::uint32_t anySize = in.word();
    registry.bytes = in.remaining();
    // Mostly the true size of the bytes, sometimes a lie in either direction.
    registry.reportedSize = sizeChoice < 128
        ? static_cast<std::uint32_t>(std::min<std::size_t>(registry.bytes.size(), UINT32_MAX))
        : anySize;

    const std::string before = "left as it was";
    std::string text = before;
    const auto result
        = about::GetKeyValue(registry, about::kHkeyLocalMachine, "SOFTWARE\\Key", "Value", text);

    const bool opened = registry.openStatus == about::kErrorSuccess;
    FUZZ_CHECK(registry.opened == (opened ? 1 : 0));
    FUZZ_CHECK(registry.closed == registry.opened && registry.closedTheOpenKey);
    if (!opened || registry.queryStatus != about::kErrorSuccess) {
        FUZZ_CHECK(result == about::KeyValueResult::NotRead);
        FUZZ_CHECK(text.empty());
        return 0;
    }
    FUZZ_CHECK(registry.capacity == about::kKeyValueBufferSize);
    const std::uint32_t reported = registry.reportedSize;
    if (reported == 0 || reported > about::kKeyValueBufferSize) {
        FUZZ_CHECK(result == about::KeyValueResult::Error);
        FUZZ_CHECK(text.empty());
        return 0;
    }

    FUZZ_CHECK(result == about::KeyValueResult::Read);
    const auto& buffer = registry.written; // NUL beyond what was written, as the reader's
    const std::size_t length = buffer[reported - 1] == 0 ? reported - 1 : reported;
    if (registry.type == about::kRegSz)
        FUZZ_CHECK(text == std::string(reinterpret_cast<const char*>(buffer.data()), length));
    else if (registry.type == about::kRegDword)
        FUZZ_CHECK(text == std::to_string(littleEndian(buffer)));
    else
        FUZZ_CHECK(text == before);
    return 0;
}
