// Keeps the tab stop of a group of option buttons on the selected one.
#include "toolkit/option_tab_stop.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPointer>

#include <algorithm>

namespace toolkit {
namespace {

class SelectedOptionTabStop final : public QObject
{
public:
    SelectedOptionTabStop(const QList<QAbstractButton*>& buttons, QObject* parent)
        : QObject(parent)
    {
        for (QAbstractButton* button : buttons) {
            buttons_.append(button);
            connect(button, &QAbstractButton::toggled, this, &SelectedOptionTabStop::update);
            button->installEventFilter(this);
        }
        update();
    }

protected:
    // A button focused without being selected (pressed, then the mouse let go elsewhere)
    // becomes Qt's stop; once the focus leaves it, the selected one is the stop again.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            update();
        return false;
    }

private:
    void update()
    {
        auto stop = std::find_if(buttons_.cbegin(), buttons_.cend(),
            [](const QPointer<QAbstractButton>& button) { return button && button->isChecked(); });
        if (stop == buttons_.cend())
            stop = buttons_.cbegin();
        for (QAbstractButton* button : std::as_const(buttons_)) {
            if (!button)
                continue;
            const Qt::FocusPolicy policy = button->focusPolicy();
            button->setFocusPolicy(button == *stop ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                                   : Qt::FocusPolicy(policy & ~Qt::TabFocus));
        }
    }

    QList<QPointer<QAbstractButton>> buttons_;
};

} // namespace

void makeSelectedOptionTheTabStop(const QList<QAbstractButton*>& buttons)
{
    if (!buttons.isEmpty())
        new SelectedOptionTabStop(buttons, buttons.first());
}

} // namespace toolkit
