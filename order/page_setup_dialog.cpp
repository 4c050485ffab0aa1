// The printer dialog of File > Page Setup, with Qt's printing library.
#include "order/page_setup.h"

#include <QPrintDialog>
#include <QPrinter>

void showPageSetupDialog(QWidget* parent)
{
    QPrinter printer;
    QPrintDialog dlgCommonDialog(&printer, parent);
    dlgCommonDialog.setObjectName(QStringLiteral("dlgCommonDialog"));
    dlgCommonDialog.exec(); // whatever is chosen is not used
}
