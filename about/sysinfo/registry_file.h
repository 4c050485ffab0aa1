// A read-only registry held in a registry export file, for systems that have no registry.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "about/sysinfo/registry.h"
#include "about/sysinfo/regular_file.h"

namespace about {

// The file is the text that registry editors export: a first line "REGEDIT4" or
// "Windows Registry Editor Version 5.00" (UTF-8, or UTF-16 with its byte order mark), then
// sections such as [HKEY_LOCAL_MACHINE\SOFTWARE\Example] holding lines such as
//     "Name"="text with \\ and \" escaped"      @="the default value"
//     "Count"=dword:0000abcd                      "Data"=hex(7):41,00,00,\   (continued)
// where hex(type) bytes of a string type are UTF-16 in a UTF-16 file and stored as they are
// in any other. [-key] and "Name"=- delete, as when such a file is imported. Key and value
// names compare without regard to the case of ASCII letters. A missing file or one without
// that first line holds no keys; a damaged line is skipped, and a damaged section's values.
// Memory and time stay linear in the text's size.
class RegistryFile final : public Registry
{
public:
    // Reads the file on request, as the registry is: whenever a key is opened while no other
    // key is open, so that a change to the file counts from the next lookup on. Only a regular
    // file of at most kMaxFileBytes is read, without blocking; anything else (a folder, a FIFO,
    // a device, a larger file) holds no keys, as a missing file does.
    // As the password setting, it decides what every user, root included, starts: it must be
    // root's and writable by nobody else, as must every folder above it (`trust`), or it holds
    // no keys and unavailableReason() says why.
    explicit RegistryFile(std::filesystem::path file, FileTrust trust = {});
    // The keys of fixed export text.
    static RegistryFile fromText(std::string_view fileContents);

    static constexpr std::size_t kMaxFileBytes = std::size_t {16} * 1024 * 1024;

    RegistryStatus openKey(RegistryRoot root, const std::string& path, Key& key) override;
    RegistryStatus queryValue(Key key, const std::string& name, std::uint32_t& type,
        unsigned char* data, std::uint32_t& size) override;
    RegistryStatus closeKey(Key key) override;
    std::string unavailableReason() const override { return distrust_; }

    struct Value
    {
        std::uint32_t type = kRegNone;
        std::vector<unsigned char> data; // as the ANSI call returns it
    };
    // By lower-case value name; "" is the default value.
    using Values = std::map<std::string, Value>;

private:
    RegistryFile() = default;
    void load();

    // The keys that have a section, by lower-case full path, such as
    // "hkey_local_machine\software\example"; their parents exist without an entry.
    std::map<std::string, Values> keys_;
    std::filesystem::path file_; // empty for fixed text
    FileTrust trust_;
    std::string distrust_; // why the last read refused the file
    std::map<Key, std::string> openKeys_;
    Key nextKey_ = 1;
};

} // namespace about
