// The printer dialog of File > Page Setup, with Qt's printing library.
#include "order/page_setup.h"

#include "toolkit/message_box.h" // on Windows, with no printer

#include <QPrintDialog>
#include <QPrinter>

void showPageSetupDialog(QWidget* parent)
{
    QPrinter printer;
#ifdef Q_OS_WIN
    // The system's printer dialog needs an installed printer: with none, QPrinter prints to PDF
    // and Qt's dialog returns at once. As the system's own dialog does, say why nothing opens.
    // (Qt's own dialog elsewhere always opens, offering to print to a file.)
    if (printer.outputFormat() != QPrinter::NativeFormat) {
        toolkit::msgBox(parent,
            QStringLiteral("No printer is installed. Install a printer to set up the page."));
        return;
    }
#endif
    QPrintDialog dlgCommonDialog(&printer, parent);
    dlgCommonDialog.setObjectName(QStringLiteral("dlgCommonDialog"));
    dlgCommonDialog.exec(); // whatever is chosen is not used
}
