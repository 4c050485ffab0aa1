// The plain helpers of the password tests.
#include "password_test_support.h"

#include <random>

namespace password_test {

std::string randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::string settingFile(std::string_view hash)
{
    return "[login]\npasswordHash=\"" + std::string(hash) + "\"\n";
}

} // namespace password_test
