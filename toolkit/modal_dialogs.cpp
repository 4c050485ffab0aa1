// Closing open modal dialogs (message boxes, the printer dialog).
#include "toolkit/modal_dialogs.h"

#include "toolkit/native_dialogs.h"

#include <QApplication>
#include <QDialog>

namespace toolkit {

void closeModalDialogs(const QWidget* keep)
{
    cancelNativeDialogs();
    // Bounded: a dialog that refuses to close must not hang the shutdown.
    for (int attempts = 0; attempts < 64; ++attempts) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == keep)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (modal->isVisible())
            modal->hide();
    }
}

} // namespace toolkit
