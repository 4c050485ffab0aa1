// Argon2id hashes for the password tests, made by libsodium as vilkotti-passwd makes them.
#include "password_test_support.h"

#include <sodium.h>

#include <cstdio>
#include <cstdlib>

namespace password_test {

std::string hashWithLimits(
    std::string_view password, unsigned long long opslimit, std::size_t memlimit)
{
    char hash[crypto_pwhash_STRBYTES];
    if (sodium_init() < 0
        || crypto_pwhash_str(hash, password.data(), password.size(), opslimit, memlimit) != 0) {
        std::fputs("crypto_pwhash_str failed\n", stderr);
        std::abort();
    }
    return hash;
}

std::string hashOf(std::string_view password)
{
    return hashWithLimits(
        password, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
}

} // namespace password_test
