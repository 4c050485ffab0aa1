// The operating system's name of the logged-in user.
#pragma once

#include <string>

namespace toolkit {

// UTF-8 (Windows: converted from the ANSI code page). Empty when the system reports no name.
std::string loggedInUserName();

} // namespace toolkit
