// Scratch folders, files and waiting, for the platform tests.
#include "platform_test_support.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

namespace platform_test {

// Tries random names until create_directory makes a new folder. It returns false for one that
// already exists, so an existing folder is never adopted, and the destructor deletes only what
// this object made.
ScratchFolder::ScratchFolder()
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = std::filesystem::temp_directory_path()
            / ("vilkotti test " + std::to_string(random()) + " & (x) 'y' $z;");
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("no scratch folder could be made");
}

ScratchFolder::~ScratchFolder()
{
    // The overload with an error code reports a failure without throwing; an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::filesystem::path& file, std::string_view contents)
{
    // Binary mode keeps "\n" as one byte on Windows too, so the file has exactly the size of
    // `contents`.
    std::ofstream stream(file, std::ios::binary);
    stream.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!stream)
        throw std::runtime_error("cannot write " + file.string());
}

void writeScript(const std::filesystem::path& file, std::string_view body)
{
    writeFile(file, "#!/bin/sh\n" + std::string(body));
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
}

// True means only that the name exists; its writer may still be filling the file.
bool waitForFile(const std::filesystem::path& file, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!std::filesystem::exists(file)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace platform_test
