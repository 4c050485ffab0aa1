// Stand-ins for the System Information lookup's registry, file test and program start, shared
// by the launcher's tests and the About box's.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "about/sysinfo/program_start.h"
#include "about/sysinfo/registry.h"
#include "about/sysinfo/registry_file.h"

namespace sysinfo_fakes {

// Export text (the sections, after the first line) as the registry, recording which keys are
// opened and that each is closed.
class RecordingRegistry final : public about::Registry
{
public:
    explicit RecordingRegistry(const std::string& sections = {});

    // Holds these sections from now on, in place of the ones before.
    void setSections(const std::string& sections);

    about::RegistryStatus openKey(
        about::RegistryRoot root, const std::string& path, Key& key) override;
    about::RegistryStatus queryValue(Key key, const std::string& name, std::uint32_t& type,
        unsigned char* data, std::uint32_t& size) override;
    about::RegistryStatus closeKey(Key key) override;

    std::vector<std::string> opened;
    int openKeys = 0;

private:
    about::RegistryFile file_;
};

// A registry that fails by exception, as one without memory would.
class ThrowingRegistry final : public about::Registry
{
public:
    about::RegistryStatus openKey(about::RegistryRoot, const std::string&, Key&) override;
    about::RegistryStatus queryValue(
        Key, const std::string&, std::uint32_t&, unsigned char*, std::uint32_t&) override;
    about::RegistryStatus closeKey(Key) override;
};

class FakeFiles final : public about::FileTest
{
public:
    bool fileExists(const std::string& path) const override { return files.contains(path); }
    std::set<std::string> files;
};

// Starts what is among `programs`, as a real start fails for a missing file, unless `failing`.
class RecordingStarter final : public about::ProgramStarter
{
public:
    bool startProgram(const std::string& path) override;
    std::set<std::string> programs;
    bool failing = false;
    std::vector<std::string> attempts;
};

} // namespace sysinfo_fakes
