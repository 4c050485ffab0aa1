// Focus marks drawn over the controls' own painting.
#include "toolkit/focus_marks.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace toolkit {
namespace {

// Lets the control paint itself, then draws its focus mark on top.
class FocusMark final : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Paint || !widget || !widget->hasFocus() || painting_)
            return false;
        painting_ = true;
        static_cast<QObject*>(widget)->event(event);
        painting_ = false;
        QPainter painter(widget);
        if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
            drawTextBoxFocus(&painter, text);
        else if (auto* picture = qobject_cast<QLabel*>(widget))
            drawPictureFocus(&painter, picture);
        return true;
    }

private:
    static void drawTextBoxFocus(QPainter* painter, QPlainTextEdit* text)
    {
        QStyleOptionFrame frame;
        frame.initFrom(text);
        frame.lineWidth = text->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, text);
        frame.midLineWidth = 0;
        text->style()->drawPrimitive(QStyle::PE_FrameLineEdit, &frame, painter, text);
    }

    // A frame in the selection colour just inside the box's own: the style's focus rectangle
    // (Fusion's is a faint tint) was lost on a picture.
    static void drawPictureFocus(QPainter* painter, QLabel* picture)
    {
        const QRectF inside = QRectF(picture->contentsRect()).adjusted(1, 1, -1, -1);
        painter->setPen(QPen(picture->palette().color(QPalette::Highlight), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(inside);
    }

    bool painting_ = false;
};

void mark(QWidget* control)
{
    control->installEventFilter(new FocusMark(control));
}

} // namespace

void markFocusStops(QWidget* window)
{
    for (auto* label : window->findChildren<QLabel*>()) {
        if (label->focusPolicy() & Qt::TabFocus)
            mark(label);
    }
    for (auto* text : window->findChildren<QPlainTextEdit*>())
        mark(text);
}

} // namespace toolkit
