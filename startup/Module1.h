// The start-up module: signs the user in, then opens the order window.
#pragma once

class frmMain;

namespace Module1 {

// The program's entry point. Returns the process exit status.
int Main(int argc, char* argv[]);

// The one order window, for the life of the program (null before sign-in).
frmMain* mainForm();

} // namespace Module1
