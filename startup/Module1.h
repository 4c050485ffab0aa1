// The start-up module: signs the user in, then opens the order window.
#pragma once

namespace Module1 {

// The program's entry point. Returns the process exit status.
int Main(int argc, char* argv[]);

} // namespace Module1
