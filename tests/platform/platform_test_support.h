// Helpers for the platform tests: a scratch folder with an awkward name, files, scripts and
// waiting for a file to appear.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform_test {

// A new empty folder in the temporary folder, removed with everything in it at the end.
// Its name holds blanks and shell characters, so that paths inside it need quoting.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& file, std::string_view contents);

// A shell script allowed to run (POSIX only).
void writeScript(const std::filesystem::path& file, std::string_view body);

// Polls until the file exists; false once `timeout` has passed without it.
bool waitForFile(const std::filesystem::path& file,
    std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace platform_test
