// The shown value and its caption in the description of the controls that change it.
#include "toolkit/spoken_value.h"

#include "toolkit/announcer.h"

#include <QApplication>
#include <QLabel>

namespace toolkit {

SpokenValue::SpokenValue(
    const QLabel* caption, const QLabel* shown, const QList<QWidget*>& changers)
    : caption_(caption)
    , shown_(shown)
    , announcer_(new Announcer(shown->window()))
{
    for (QWidget* changer : changers)
        changers_.append(changer);
}

void SpokenValue::update()
{
    if (!caption_ || !shown_)
        return;
    const QString description = caption_->text() + u' ' + shown_->text();
    if (description == spoken_)
        return;
    spoken_ = description;
    for (QWidget* changer : std::as_const(changers_)) {
        if (changer)
            changer->setAccessibleDescription(description);
    }
    if (!announcer_ || !changerHasFocus())
        return;
    // Queued: the screen reader first hears what the toolkit reports of the change (a box
    // checked, a digit typed), then the new value.
    QMetaObject::invokeMethod(
        announcer_,
        [announcer = announcer_, description] {
            if (announcer)
                announcer->announce(description);
        },
        Qt::QueuedConnection);
}

bool SpokenValue::changerHasFocus() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus
        && std::any_of(changers_.cbegin(), changers_.cend(),
            [focus](const QPointer<QWidget>& changer) { return changer == focus; });
}

} // namespace toolkit
