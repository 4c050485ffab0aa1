// The logged-in user's name on POSIX systems: the account name of the effective user id.
#include "base/user_name.h"

#include <cerrno>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace toolkit {

std::string loggedInUserName()
{
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    passwd entry {};
    passwd* found = nullptr;
    int error = 0;
    // The suggested size is only a hint; grow on ERANGE up to a sane bound.
    while ((error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE
        && buffer.size() < std::size_t {1024} * 1024)
        buffer.resize(buffer.size() * 2);
    if (error != 0 || found == nullptr || found->pw_name == nullptr)
        return {};
    return found->pw_name;
}

} // namespace toolkit
