// The printer dialog from its module, loaded the first time it is asked for (see page_setup.h):
// beside the program in the build tree, in the program's library folder once installed.
#include "order/page_setup.h"

#include "toolkit/message_box.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>

void showPageSetupDialog(QWidget* parent)
{
    using Show = void (*)(QWidget*);
    static Show show = nullptr;
    QString error;
    if (!show) {
        const QString folder = QCoreApplication::applicationDirPath();
        for (const QString& path : {folder + QStringLiteral("/libvilkotti-page-setup.so"),
                 folder
                     + QStringLiteral(
                         "/" VILKOTTI_PLUGIN_DIR_FROM_PROGRAM "/libvilkotti-page-setup.so")}) {
            QLibrary module(path);
            show = reinterpret_cast<Show>(module.resolve("vilkottiShowPageSetupDialog"));
            if (show)
                break; // the module stays loaded: QLibrary unloads only on unload()
            error = module.errorString();
        }
    }
    if (!show) {
        toolkit::msgBox(parent, QStringLiteral("The printer dialog could not be opened: ") + error);
        return;
    }
    show(parent);
}
