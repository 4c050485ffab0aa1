// Elsewhere than Windows every dialog is one of the toolkit's own: nothing to do here.
#include "toolkit/native_dialogs.h"

namespace toolkit {

void cancelNativeDialogs() { }

bool nativeDialogOpen()
{
    return false;
}

} // namespace toolkit
