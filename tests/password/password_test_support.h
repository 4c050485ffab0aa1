// What the password tests share: random bytes for damaged files, the setting file's text as the
// command writes it, and Argon2id hashes to put in it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace password_test {

// `size` bytes, the same for the same seed.
std::string randomBytes(std::size_t size, unsigned seed);

// The setting file holding `hash`, as an administrator might write it.
std::string settingFile(std::string_view hash);

// A hash string of `password` (libsodium's Argon2id, interactive limits unless given); only in
// the builds with libsodium (the Qt ones).
std::string hashOf(std::string_view password);
std::string hashWithLimits(
    std::string_view password, unsigned long long opslimit, std::size_t memlimit);

} // namespace password_test
