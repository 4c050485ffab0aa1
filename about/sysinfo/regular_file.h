// Reading a whole file that must be a regular one, as the registry export file is.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace about {

// Who may have written a file that decides what every user starts (POSIX; Windows keeps its
// registry's own access lists): root, the `trustedOwner` of a test, nobody else, from
// `checkedFrom` ("" for "/") down.
struct FileTrust
{
    unsigned trustedOwner = 0;
    std::string checkedFrom;
    // A test's files in its own folder: trusting the user it runs as, from `folder` down.
    static FileTrust ownFolder(const std::string& folder);
};

// Why someone other than those trusted could have written `file`, a folder above it, or one a
// link on the way leads through, in one short line; "" when nobody could, or when it is missing
// below folders nobody else could write. Always "" on Windows.
std::string untrustedFile(const std::filesystem::path& file, const FileTrust& trust);

// The contents of `file` when it is a regular file (a link to one counts) of at most
// `maxBytes`; nothing when it is missing, unreadable, larger, or a folder, FIFO, device or
// anything else, which is never opened, or opened without blocking and checked on the
// descriptor. Never throws but for lack of memory.
std::optional<std::string> readRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

} // namespace about
