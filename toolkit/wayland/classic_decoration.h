// The program's own title bars where the Wayland compositor leaves decorating to the client
// (Qt's default draws the title centred over the whole width, so a narrow dialog loses both
// ends of it, and always offers minimise and maximise).
#pragma once

#include "toolkit/wayland/decoration_interface.h"
#include "toolkit/wayland/title_bar.h"

#include <optional>

namespace toolkit {

class ClassicDecoration final : public QtWaylandClient::QWaylandAbstractDecoration
{
public:
    ClassicDecoration();

    QMargins margins(MarginsType marginsType = Full) const override;
    bool handleMouse(QtWaylandClient::QWaylandInputDevice* inputDevice, const QPointF& local,
        const QPointF& global, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) override;
    bool handleTouch(QtWaylandClient::QWaylandInputDevice* inputDevice, const QPointF& local,
        const QPointF& global, QEventPoint::State state, Qt::KeyboardModifiers mods) override;

protected:
    void paint(QPaintDevice* device) override;

private:
    TitleBarLayout layout() const;
    QRect contents() const;
    bool fixedSize() const;
    std::optional<TitleBarButton> buttonAt(const QPointF& local) const;
    void press(TitleBarButton button);
    // Whether the window has the keyboard: QWindow::isActive() is also true for the owner of
    // the focused dialog, which would draw two active title bars.
    bool hasKeyboard() const;
    void redrawOnActivityChange();

    std::optional<TitleBarButton> pressed_;
    bool drawnActive_ = false;
    // The surface as last drawn, frame included, in its own coordinates: the window's size
    // times any QT_SCALE_FACTOR (Qt scales the decoration by the output's scale alone).
    QSize surface_;
};

} // namespace toolkit
