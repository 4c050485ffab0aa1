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
            this->buttons.append(button);
            connect(button, &QAbstractButton::toggled, this, &SelectedOptionTabStop::update);
            button->installEventFilter(this);
        }
        update();
    }

protected:
    // A button focused without being selected (pressed, then the mouse let go elsewhere)
    // becomes Qt's stop; once the focus leaves it, the selected one is the stop again.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            update();
        return false;
    }

private:
    void update()
    {
        auto stop = std::find_if(buttons.cbegin(), buttons.cend(),
            [](const QPointer<QAbstractButton>& button) { return button && button->isChecked(); });
        if (stop == buttons.cend())
            stop = buttons.cbegin();
        for (QAbstractButton* button : std::as_const(buttons)) {
            if (!button)
                continue;
            const Qt::FocusPolicy policy = button->focusPolicy();
            button->setFocusPolicy(button == *stop ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                                   : Qt::FocusPolicy(policy & ~Qt::TabFocus));
        }
    }

    QList<QPointer<QAbstractButton>> buttons;
};

} // namespace

void makeSelectedOptionTheTabStop(const QList<QAbstractButton*>& buttons)
{
    if (!buttons.isEmpty())
        new SelectedOptionTabStop(buttons, buttons.first());
}

} // namespace toolkit
