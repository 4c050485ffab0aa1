// The hidden buddy label that carries a control's caption to assistive tools.
#include "toolkit/assistive_caption.h"

#include <QLabel>

namespace toolkit {

void captionForAssistiveTools(QWidget* control, const QString& caption)
{
    auto* label = new QLabel(caption, control->parentWidget());
    label->setObjectName(control->objectName() + QStringLiteral("Caption"));
    label->setBuddy(control);
    label->hide();
}

} // namespace toolkit
