// Elsewhere than Windows the toolkit draws every message box itself.
#include "system_message_boxes.h"

namespace testing_support {

QList<SystemMessageBox> visibleSystemMessageBoxes()
{
    return {};
}

void pressEnter(quintptr /*window*/) { }

} // namespace testing_support
