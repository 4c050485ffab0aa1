// The system's own wording of a Win32 error code, for the password setting and its command.
#pragma once

#include <string>

namespace password_os {

// The system's message for a Win32 error code, without its closing full stop and line end.
std::string systemText(unsigned long code);

} // namespace password_os
