// The System Information lookup's stand-ins.
#include "sysinfo_fakes.h"

#include <new>

namespace sysinfo_fakes {

// Puts the header line in front, so callers pass sections alone; with no sections the registry is
// valid but empty.
RecordingRegistry::RecordingRegistry(const std::string& sections)
    : file_(about::RegistryFile::fromText("REGEDIT4\n" + sections))
{
}

void RecordingRegistry::setSections(const std::string& sections)
{
    // Only the contents change: `opened` and `openKeys` carry on from before.
    file_ = about::RegistryFile::fromText("REGEDIT4\n" + sections);
}

about::RegistryStatus RecordingRegistry::openKey(
    about::RegistryRoot root, const std::string& path, Key& key)
{
    // Noted before the open, so keys that turn out to be missing are listed too.
    opened.push_back(path);
    const auto status = file_.openKey(root, path, key);
    // A failed open gives no key to close, so only successes count and `openKeys` is back at 0
    // once each key is closed.
    if (status == about::kErrorSuccess)
        ++openKeys;
    return status;
}

about::RegistryStatus RecordingRegistry::queryValue(
    Key key, const std::string& name, std::uint32_t& type, unsigned char* data, std::uint32_t& size)
{
    return file_.queryValue(key, name, type, data, size);
}

about::RegistryStatus RecordingRegistry::closeKey(Key key)
{
    --openKeys;
    return file_.closeKey(key);
}

about::RegistryStatus ThrowingRegistry::openKey(
    about::RegistryRoot /*root*/, const std::string& /*path*/, Key& /*key*/)
{
    throw std::bad_alloc();
}

about::RegistryStatus ThrowingRegistry::queryValue(Key /*key*/, const std::string& /*name*/,
    std::uint32_t& /*type*/, unsigned char* /*data*/, std::uint32_t& /*size*/)
{
    throw std::bad_alloc();
}

about::RegistryStatus ThrowingRegistry::closeKey(Key /*key*/)
{
    return about::kErrorSuccess;
}

bool RecordingStarter::startProgram(const std::string& path)
{
    // Noted before the outcome is decided, so failed starts appear as well.
    attempts.push_back(path);
    return programs.contains(path) && !failing;
}

} // namespace sysinfo_fakes
