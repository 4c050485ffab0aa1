// The module that holds the printer dialog for the Linux program (see page_setup.h).
#include "order/page_setup.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT void vilkottiShowPageSetupDialog(QWidget* parent)
{
    showPageSetupDialog(parent);
}
