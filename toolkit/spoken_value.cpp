// The shown value and its caption in the description of the controls that change it.
#include "toolkit/spoken_value.h"

#include "toolkit/announcer.h"

#include <QApplication>
#include <QLabel>

#include <algorithm>

namespace toolkit {

// Copies a caption and its value into the accessible description of the controls that change the
// value, and announces it too where that alone is not spoken. The constructor settles which
// controls carry the text and whether an Announcer is made; update, called after a change,
// rebuilds the text and passes it on.
SpokenValue::SpokenValue(
    const QLabel* caption, const QLabel* shown, const QList<QWidget*>& changers)
    : caption_(caption)
    , shown_(shown)
{
    for (QWidget* changer : changers) {
        if (kDescriptionChangesAreSpoken && insideAnother(changer, changers))
            continue;
        changers_.append(changer);
    }
    if (!kDescriptionChangesAreSpoken)
        announcer_ = new Announcer(shown->window());
}

bool SpokenValue::insideAnother(const QWidget* changer, const QList<QWidget*>& changers)
{
    return std::any_of(changers.cbegin(), changers.cend(), [changer](const QWidget* other) {
        return other != changer && other->isAncestorOf(changer);
    });
}

void SpokenValue::update()
{
    if (!caption_ || !shown_)
        return;
    const QString description = caption_->text() + u' ' + shown_->text();
    // An unchanged text stops here, so repeated calls neither rewrite the descriptions nor
    // announce again.
    if (description == spoken_)
        return;
    spoken_ = description;
    for (QWidget* changer : std::as_const(changers_)) {
        if (changer)
            changer->setAccessibleDescription(description);
    }
    if (announcer_ && changerHasFocus())
        announcer_->announce(description);
}

bool SpokenValue::changerHasFocus() const
{
    // Compares the widgets themselves: focus in a child of a changer counts only if the child is
    // in the list too.
    const QWidget* focus = QApplication::focusWidget();
    return focus
        && std::any_of(changers_.cbegin(), changers_.cend(),
            [focus](const QPointer<QWidget>& changer) { return changer == focus; });
}

} // namespace toolkit
