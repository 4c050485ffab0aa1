// Start-up: nothing but the sign-in dialog exists until the password is right.
#include "startup/Module1.h"

#include "order/frmMain.h"
#include "startup/frmLogin.h"
#include "toolkit/application.h"
#include "toolkit/application_end.h"
#include "toolkit/loaded_windows.h"
#include "toolkit/session_bus.h"
#include "toolkit/taskbar_owner.h"

#include <QApplication>

namespace Module1 {

int Main(int argc, char* argv[])
{
    toolkit::noAutolaunchedSessionBus();
    QApplication app(argc, argv);
    toolkit::setUpApplication();

    bool signedIn = false;
    {
        // The sign-in is not the program's window yet: it stays off the taskbar.
        toolkit::TaskbarOwner owner;
        frmLogin login;
        owner.own(&login);
        login.load();
        login.exec(); // returns once the dialog is accepted or rejected
        signedIn = login.OK;
        if (signedIn)
            toolkit::LoadedWindows::unload(&login);
    }
    if (!signedIn) {
        toolkit::endBeforeWaylandTeardown(0);
        return 0; // cancelled: no other window is ever created
    }

    int status = 0;
    {
        // The window outlives the event loop, so no nested loop of it is on the stack when it
        // goes.
        frmMain mainWindow;
        mainWindow.load();
        mainWindow.show();
        status = QApplication::exec();
    }
    toolkit::endBeforeWaylandTeardown(status);
    return status;
}

} // namespace Module1
