// Controls that repaint alone when they change.
#include "toolkit/opaque_controls.h"

#include <QRegion>
#include <QWidget>

namespace toolkit {

void makeOpaque(QWidget* control, QPalette::ColorRole beneath)
{
    control->setBackgroundRole(beneath);
    control->setAutoFillBackground(true);
}

// Needs a parent and settled geometry: the mask is worked out once, here, and does not follow
// later moves or resizes.
void keepOffSiblings(QWidget* control)
{
    QRegion own(control->rect());
    for (const QWidget* sibling :
        control->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Sibling geometry is in the parent's coordinates, a mask in the control's own: with the
        // control at x 10, a sibling at x 90 is cut out from x 80.
        if (sibling != control && !sibling->isWindow()
            && sibling->geometry().intersects(control->geometry()))
            own -= sibling->geometry().translated(-control->pos());
    }
    if (own != QRegion(control->rect()))
        control->setMask(own);
}

} // namespace toolkit
