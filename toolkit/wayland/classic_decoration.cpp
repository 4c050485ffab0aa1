// The program's own Wayland title bars.
#include "toolkit/wayland/classic_decoration.h"

#include <QCoreApplication>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QWindow>

namespace toolkit {
namespace {

// The window's edges a point in the frame around the contents lies beyond: the title bar's top
// is the top edge.
Qt::Edges edgesAt(const QPointF& local, const QRectF& contents, const QRect& bar)
{
    // Edges combine, so a point left of the contents and below them gives the bottom-left corner.
    // The right and bottom tests use >= because a QRectF's right and bottom lie just past its last
    // pixel.
    Qt::Edges edges;
    if (local.x() < contents.left())
        edges |= Qt::LeftEdge;
    if (local.x() >= contents.right())
        edges |= Qt::RightEdge;
    if (local.y() < bar.top())
        edges |= Qt::TopEdge;
    if (local.y() >= contents.bottom())
        edges |= Qt::BottomEdge;
    return edges;
}

} // namespace

ClassicDecoration::ClassicDecoration()
{
    // The signal is application-wide, so a decoration also hears of focus moving between other
    // windows; the slot sorts out whether its own frame is affected.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
        &ClassicDecoration::redrawOnActivityChange);
}

bool ClassicDecoration::hasKeyboard() const
{
    const QWindow* w = window();
    return w && QGuiApplication::focusWindow() == w;
}

void ClassicDecoration::redrawOnActivityChange()
{
    QWindow* w = window();
    // drawnActive_ holds the state the last paint used; when it still matches, the frame on screen
    // is right and no repaint is needed.
    if (!w || !w->isExposed() || hasKeyboard() == drawnActive_)
        return;
    // Qt's platform draws the frame only along with the window's contents, and the focus
    // moving to or from a dialog need not repaint the window: expose it again, whole.
    update();
    QCoreApplication::postEvent(w, new QExposeEvent(QRegion(QRect(QPoint(), w->size()))));
}

QMargins ClassicDecoration::margins(MarginsType marginsType) const
{
    // The frame has no shadow, so a request for the shadow's margins alone gets zero.
    return marginsType == ShadowsOnly ? QMargins() : titleBarFrame();
}

bool ClassicDecoration::fixedSize() const
{
    const QWindow* w = window();
    // Equal limits leave no room to resize. The result shapes the title bar's layout and keeps
    // handleMouse from starting a resize.
    return w->minimumSize() == w->maximumSize();
}

QRect ClassicDecoration::contents() const
{
    // Measured from surface_, which is set by paint and not by a resize, so hit tests follow the
    // frame as last drawn.
    const QMargins frame = margins();
    return QRect(QPoint(), surface_).marginsRemoved(frame);
}

TitleBarLayout ClassicDecoration::layout() const
{
    // Worked out afresh at each call, for painting and for hit tests alike, so the rectangles
    // drawn and those clicked come from the same rules.
    const QWindow* w = window();
    return layOutTitleBar(contents().width(), w->title(), w->flags(), fixedSize(),
        !w->icon().isNull(), QGuiApplication::font());
}

void ClassicDecoration::paint(QPaintDevice* device)
{
    const QWindow* w = window();
    // Must come before layout(), which measures through surface_. The device counts physical
    // pixels: 600 of them at ratio 2 make a surface 300 wide.
    surface_ = (QSizeF(device->width(), device->height()) / device->devicePixelRatioF()).toSize();
    const TitleBarLayout bar = layout();
    const QPalette palette = QGuiApplication::palette();
    const bool active = hasKeyboard();
    drawnActive_ = active;

    QPainter p(device);
    const QRect outline(QPoint(), surface_);
    p.fillRect(outline, palette.color(QPalette::Window));
    p.setPen(palette.color(QPalette::Dark));
    // A one-pixel pen draws a rectangle one pixel wider and taller than its size, so without the
    // shrinking the right and bottom lines would fall outside the surface.
    p.drawRect(outline.adjusted(0, 0, -1, -1));
    p.fillRect(
        bar.bar, active ? palette.color(QPalette::Highlight) : palette.color(QPalette::Dark));

    if (!bar.icon.isNull())
        w->icon().paint(&p, bar.icon);

    const QColor text
        = active ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Window);
    p.setPen(text);
    p.setFont(bar.titleFont);
    p.drawText(bar.title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, bar.shownTitle);

    for (const auto& [button, rect] : bar.buttons) {
        p.fillRect(rect, palette.color(QPalette::Button));
        p.setPen(palette.color(QPalette::ButtonText));
        // The inset leaves the area for the button's sign: a 16 x 14 button would get a mark of 6
        // x 6.
        const QRect mark = rect.adjusted(5, 4, -5, -4);
        switch (button) {
        case TitleBarButton::Close:
            p.drawLine(mark.topLeft(), mark.bottomRight());
            p.drawLine(mark.bottomLeft(), mark.topRight());
            break;
        case TitleBarButton::Maximise:
            p.drawRect(mark);
            // Doubles the top line, so that the sign looks like a window with a title bar.
            p.drawLine(mark.left(), mark.top() + 1, mark.right(), mark.top() + 1);
            break;
        case TitleBarButton::Minimise:
            p.drawLine(mark.left(), mark.bottom(), mark.right(), mark.bottom());
            break;
        }
    }
}

std::optional<TitleBarButton> ClassicDecoration::buttonAt(const QPointF& local) const
{
    for (const auto& [button, rect] : layout().buttons) {
        // QRectF keeps the fraction of the pointer's position, so a point half-way into a button's
        // last pixel still hits it.
        if (QRectF(rect).contains(local))
            return button;
    }
    return std::nullopt;
}

void ClassicDecoration::press(TitleBarButton button)
{
    QWindow* w = window();
    switch (button) {
    case TitleBarButton::Close:
        // Later, not inside the platform's mouse handling: closing may destroy this decoration.
        QMetaObject::invokeMethod(w, "close", Qt::QueuedConnection);
        break;
    case TitleBarButton::Maximise:
        // The exclusive or toggles maximised alone and keeps the window's other states.
        w->setWindowStates(w->windowStates() ^ Qt::WindowMaximized);
        break;
    case TitleBarButton::Minimise:
        w->setWindowState(Qt::WindowMinimized);
        break;
    }
}

bool ClassicDecoration::handleMouse(QtWaylandClient::QWaylandInputDevice* inputDevice,
    const QPointF& local, const QPointF& global, Qt::MouseButtons buttons,
    Qt::KeyboardModifiers mods)
{
    Q_UNUSED(global);
    Q_UNUSED(mods);
    const QRectF contents = this->contents();
    if (contents.contains(local)) {
        // The buttons are stored even though the event is left to the window: a drag that began in
        // the contents and reaches the frame with the button held must not look like a new click
        // there.
        setMouseButtons(buttons);
        return false;
    }

    const TitleBarLayout bar = layout();
    const std::optional<TitleBarButton> button = buttonAt(local);
    if (isLeftClicked(buttons)) {
        // Remembers the button under the click, or none; it acts only at the release. A click
        // elsewhere on the bar moves the window, and one on the border outside it resizes.
        pressed_ = button;
        if (!button && QRectF(bar.bar).contains(local))
            startMove(inputDevice, buttons);
        else if (!button && !fixedSize()) {
            if (const Qt::Edges edges = edgesAt(local, contents, bar.bar))
                startResize(inputDevice, edges, buttons);
        }
    } else if (isLeftReleased(buttons)) {
        // Pressing on Close and releasing on Minimise does nothing. The first test is needed
        // because two empty optionals compare equal, and there would be no button to pass on.
        if (button && button == pressed_)
            press(*button);
        pressed_.reset();
    } else if (isRightClicked(buttons) && QRectF(bar.bar).contains(local)) {
        showWindowMenu(inputDevice);
    }
    // Comes last: the click and release tests above compare the new buttons with those stored at
    // the previous event.
    setMouseButtons(buttons);
    return true;
}

bool ClassicDecoration::handleTouch(QtWaylandClient::QWaylandInputDevice* inputDevice,
    const QPointF& local, const QPointF& global, QEventPoint::State state,
    Qt::KeyboardModifiers mods)
{
    Q_UNUSED(inputDevice);
    Q_UNUSED(global);
    Q_UNUSED(mods);
    // Touch acts as the finger goes down, not at the release as the mouse does, and neither moves
    // nor resizes the window. A touch that hits no button is reported as not handled.
    if (state != QEventPoint::Pressed)
        return false;
    const std::optional<TitleBarButton> button = buttonAt(local);
    if (button)
        press(*button);
    return button.has_value();
}

} // namespace toolkit
