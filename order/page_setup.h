// File > Page Setup: the printer dialog, modal over `parent`; whatever is chosen is not used.
// On Linux the program has it in a module of its own (page_setup_loader.cpp), so that Qt's
// printing library is loaded when the dialog is first asked for, not before the sign-in; the
// tests, and the Windows build, have it linked in (page_setup_dialog.cpp).
#pragma once

class QWidget;

void showPageSetupDialog(QWidget* parent);
