// Centring a dialog again once the window manager has framed it.
#include "toolkit/framed_centring.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <optional>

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

// The frame's width on each side, as Qt knows it now.
QMargins frameOf(const QWidget* dialog)
{
    const QRect frame = dialog->frameGeometry();
    const QRect inner = dialog->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
        frame.bottom() - inner.bottom()};
}

// Watches the dialog for its showing, then its native window for the first exposure after it,
// and the dialog's moves while it is shown: the window manager frames the window around then,
// and Qt may learn the frame after the first exposure (on a loaded machine). Each time the
// frame Qt knows changes, the dialog is centred again by it; a move by the user keeps the frame
// and is left alone.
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
            centred_.reset();
            window_ = dialog_->windowHandle();
            if (window_)
                window_->installEventFilter(this);
        } else if (watched == dialog_ && event->type() == QEvent::Hide) {
            centred_.reset();
        } else if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
            window_->removeEventFilter(this);
            window_ = nullptr;
            centre();
        } else if (watched == dialog_ && event->type() == QEvent::Move && centred_
            && frameOf(dialog_) != *centred_) {
            centre();
        }
        return false;
    }

private:
    void centre()
    {
        centred_ = frameOf(dialog_);
        const QPoint position = centredPosition(dialog_);
        if (position != dialog_->frameGeometry().topLeft())
            dialog_->move(position);
    }

    QWidget* dialog_;
    QPointer<QWindow> window_;
    // The frame the dialog was last centred by, from its first exposure until it is hidden.
    std::optional<QMargins> centred_;
};

} // namespace

void centreWhenFramed(QWidget* dialog)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        new FramedCentring(dialog);
}

} // namespace toolkit
