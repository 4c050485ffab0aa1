// Elsewhere than Windows a dialog has no taskbar button of its own: nothing to do here.
#include "toolkit/taskbar_owner.h"

namespace toolkit {

struct TaskbarOwner::Native
{
};

TaskbarOwner::TaskbarOwner() = default;
TaskbarOwner::~TaskbarOwner() = default;

void TaskbarOwner::own(QWidget* /*window*/) { }

} // namespace toolkit
