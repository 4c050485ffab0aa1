// Centring a dialog again once the window manager has framed it.
#include "toolkit/framed_centring.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace toolkit {
namespace {

// Where the dialog's frame is centred over its owner's frame, or on the work area, and kept
// inside the work area as Qt keeps it.
QPoint centredPosition(const QWidget* dialog)
{
    const QRect area = dialog->screen()->availableGeometry();
    const QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    const QPoint centre
        = owner && owner->isVisible() ? owner->frameGeometry().center() : area.center();
    QRect frame = dialog->frameGeometry();
    frame.moveCenter(centre);
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    return frame.topLeft();
}

// Watches the dialog for its showing, then its native window for the first exposure after it:
// by then the window manager has framed it and Qt knows the frame.
class FramedCentring final : public QObject
{
public:
    explicit FramedCentring(QWidget* dialog)
        : QObject(dialog)
        , dialog_(dialog)
    {
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == dialog_ && event->type() == QEvent::Show) {
            window_ = dialog_->windowHandle();
            if (window_)
                window_->installEventFilter(this);
        } else if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
            window_->removeEventFilter(this);
            window_ = nullptr;
            const QPoint position = centredPosition(dialog_);
            if (position != dialog_->frameGeometry().topLeft())
                dialog_->move(position);
        }
        return false;
    }

private:
    QWidget* dialog_;
    QPointer<QWindow> window_;
};

} // namespace

void centreWhenFramed(QWidget* dialog)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        new FramedCentring(dialog);
}

} // namespace toolkit
