// The accessibility update filter that masks a password box's text events.
#include "toolkit/password_accessibility.h"

#include <QAccessible>
#include <QLineEdit>

namespace toolkit {

#if QT_CONFIG(accessibility)
namespace {

// The handler installed before ours. Qt calls a plain function, with nothing of ours to carry
// it, so it is kept here.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
QAccessible::UpdateHandler nextHandler = nullptr;

void maskPasswordTextEvents(QAccessibleEvent* event);

void forward(QAccessibleEvent* event)
{
    if (nextHandler) {
        nextHandler(event);
        return;
    }
    // The platform's bridge is reached only through updateAccessibility, and only while no
    // handler is installed: step aside for this one event.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    // Without this the filter would stay out after the first event, and later ones would pass
    // unmasked.
    QAccessible::installUpdateHandler(&maskPasswordTextEvents);
}

bool isPasswordBox(const QObject* object)
{
    const auto* box = qobject_cast<const QLineEdit*>(object);
    return box && box->echoMode() != QLineEdit::Normal;
}

QString masked(const QString& text)
{
    return QString(text.size(), u'*');
}

void maskPasswordTextEvents(QAccessibleEvent* event)
{
    QObject* object = event->object();
    if (!isPasswordBox(object)) {
        forward(event);
        return;
    }
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
        // The event's text cannot be changed in place, so a copy goes on instead: "ab" inserted at
        // 3 becomes "**" at 3.
        QAccessibleTextInsertEvent copy(
            object, inserted->changePosition(), masked(inserted->textInserted()));
        forward(&copy);
        break;
    }
    case QAccessible::TextRemoved: {
        const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent copy(
            object, removed->changePosition(), masked(removed->textRemoved()));
        forward(&copy);
        break;
    }
    case QAccessible::TextUpdated: {
        const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
        QAccessibleTextUpdateEvent copy(object, updated->changePosition(),
            masked(updated->textRemoved()), masked(updated->textInserted()));
        forward(&copy);
        break;
    }
    default:
        forward(event); // focus, caret and selection events carry no text
        break;
    }
}

} // namespace

void maskPasswordsForAssistiveTools()
{
    const QAccessible::UpdateHandler previous
        = QAccessible::installUpdateHandler(&maskPasswordTextEvents);
    // When the filter was already in front, Qt returns the filter itself; keeping that as
    // nextHandler would make forward() call it without end.
    if (previous != &maskPasswordTextEvents)
        nextHandler = previous;
}
#else
void maskPasswordsForAssistiveTools() { }
#endif

} // namespace toolkit
