// The empty picture box's accessible interface.
#include "toolkit/picture_box_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace toolkit {

#if QT_CONFIG(accessibility)
namespace {

bool isEmptyPictureBox(const QLabel* label)
{
    return (label->focusPolicy() & Qt::TabFocus) && label->text().isEmpty()
        && label->pixmap().isNull();
}

QAccessibleInterface* pictureBoxInterface(const QString& className, QObject* object)
{
    if (className != QLatin1String("QLabel"))
        return nullptr;
    auto* label = qobject_cast<QLabel*>(object);
    if (!label || !isEmptyPictureBox(label))
        return nullptr; // Qt's own: a text label, or a picture with its image
    return new QAccessibleWidget(label, QAccessible::Graphic);
}

} // namespace

void installPictureBoxAccessibility()
{
    QAccessible::installFactory(&pictureBoxInterface);
}
#else
void installPictureBoxAccessibility() { }
#endif

} // namespace toolkit
