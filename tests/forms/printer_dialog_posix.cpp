// Elsewhere than Windows the printer dialog is the toolkit's QPrintDialog.
#include "printer_dialog.h"

#include <QApplication>
#include <QPrintDialog>
#include <QTest>

namespace testing_support {

static QPrintDialog* openDialog()
{
    return qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
}

bool waitForPrinterDialog()
{
    return QTest::qWaitFor([] { return openDialog() != nullptr; });
}

void cancelPrinterDialog()
{
    if (QPrintDialog* dialog = openDialog())
        QTest::keyClick(dialog, Qt::Key_Escape);
}

bool printerDialogOpen()
{
    return openDialog() != nullptr;
}

} // namespace testing_support
