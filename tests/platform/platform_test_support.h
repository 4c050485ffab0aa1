// Helpers for the platform tests: a scratch folder with an awkward name, files, scripts and
// waiting for a file to appear.
#pragma once

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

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

// Runs `call` on a thread of its own; nothing when it has not returned within `limit`. A call
// that hangs (an open of a FIFO, say) is left behind, blocked, and the test goes on to fail;
// the process ends it at exit.
template<typename Call>
auto runWithin(std::chrono::milliseconds limit, Call call) -> std::optional<decltype(call())>
{
    using Result = decltype(call());
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> future = promise->get_future();
    std::thread([promise, call] { promise->set_value(call()); }).detach();
    if (future.wait_for(limit) != std::future_status::ready)
        return std::nullopt;
    return future.get();
}

} // namespace platform_test
