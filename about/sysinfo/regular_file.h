// Reading a whole file that must be a regular one, as the registry export file is.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace about {

// The contents of `file` when it is a regular file (a link to one counts) of at most
// `maxBytes`; nothing when it is missing, unreadable, larger, or a folder, FIFO, device or
// anything else, which is never opened, or opened without blocking and checked on the
// descriptor. Never throws but for lack of memory.
std::optional<std::string> readRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

} // namespace about
