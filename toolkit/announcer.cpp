// The hidden notification and its accessible interface.
#include "toolkit/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace toolkit {

#if QT_CONFIG(accessibility)
namespace {

// announce() stores the text and starts a timer; when it fires, appear() publishes the text and
// raises an ObjectShow event. A tool that then asks for the widget's interface gets an
// AnnouncerAccessible from the factory and reads the message as its name.
class AnnouncerAccessible final : public QAccessibleWidget
{
public:
    explicit AnnouncerAccessible(Announcer* announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name)
            return static_cast<const Announcer*>(widget())->message();
        return QAccessibleWidget::text(type);
    }
};

QAccessibleInterface* announcerInterface(const QString& className, QObject* object)
{
    auto* announcer = qobject_cast<Announcer*>(object);
    // The exact class name is required; for anything else null leaves Qt to look further.
    if (!announcer || className != QLatin1String(Announcer::staticMetaObject.className()))
        return nullptr;
    return new AnnouncerAccessible(announcer);
}

} // namespace
#endif

Announcer::Announcer(QWidget* window)
    : QWidget(window)
{
    hide();
    turn_.setSingleShot(true);
    turn_.setInterval(0);
    connect(&turn_, &QTimer::timeout, this, &Announcer::appear);
#if QT_CONFIG(accessibility)
    QAccessible::installFactory(&announcerInterface); // once: Qt ignores a second time
#endif
}

void Announcer::announce(const QString& message)
{
    // message() keeps the previous text until the timer fires.
    pending_ = message;
    turn_.start();
}

void Announcer::appear()
{
    message_ = pending_;
#if QT_CONFIG(accessibility)
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt's own announcement (AT-SPI's, which Orca 45 and later speak as it is), from the
    // window: a screen reader that caches names would repeat a notification's first text.
    QAccessibleAnnouncementEvent announcement(window(), message_);
    QAccessible::updateAccessibility(&announcement);
#else // Qt 6.4 to 6.7 have no announcement: the hidden notification appears (drop with 6.7).
    QAccessibleEvent appeared(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&appeared);
#endif
#endif
}

} // namespace toolkit
