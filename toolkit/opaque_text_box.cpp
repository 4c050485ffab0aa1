// Text boxes that repaint alone when their cursor blinks.
#include "toolkit/opaque_text_box.h"

#include <QLineEdit>

namespace toolkit {

void makeOpaque(QLineEdit* box, QPalette::ColorRole beneath)
{
    box->setBackgroundRole(beneath);
    box->setAutoFillBackground(true);
}

} // namespace toolkit
