// The windows' look over Fusion.
#include "toolkit/classic_style.h"

#include <QApplication>
#include <QPainter>
#include <QRegion>
#include <QStyleOptionFocusRect>
#include <QStyleOptionGroupBox>

#include <memory>
#include <qdrawutil.h>

namespace toolkit {
namespace {

// Changes a few metrics, hints and the group box of a base style, and passes everything else on to
// it. For a framed group box with a caption, drawComplexControl() takes the caption's place from
// subControlRect(), draws the etched line itself and leaves the caption and any check box to the
// base style. useClassicStyle() installs all this and needs an existing QApplication.
constexpr int kIndicatorSize = 13; // the check box and option button height of the windows
constexpr int kCaptionGap = 2; // between a frame's caption and its line
constexpr int kCaptionIndent = 8; // from a frame's left edge to its caption

} // namespace

int ClassicStyle::pixelMetric(
    PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return kIndicatorSize;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int ClassicStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
    QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_DialogButtonBox_ButtonsHaveIcons:
        return 0;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QRect ClassicStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
    SubControl subControl, const QWidget* widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control == CC_GroupBox && subControl == SC_GroupBoxLabel && box
        && !box->features.testFlag(QStyleOptionFrame::Flat)) {
        // Moves the caption without resizing it: a box at x = 10 gets its caption at x = 18.
        rect.moveLeft(box->rect.left() + kCaptionIndent);
    }
    return rect;
}

void ClassicStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
    QPainter* painter, const QWidget* widget) const
{
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    // Without both a caption and a frame to draw, no gap is needed, so the base style does it all.
    if (control != CC_GroupBox || !box || box->text.isEmpty()
        || !(box->subControls & SC_GroupBoxLabel) || !(box->subControls & SC_GroupBoxFrame)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The line runs through the caption's middle, with a gap for the caption, as on Windows.
    const QRect caption = subControlRect(CC_GroupBox, option, SC_GroupBoxLabel, widget);
    QRect frame = box->rect;
    // Only the top edge moves: a caption at y = 0 and 16 px high puts it at 7.
    frame.setTop(caption.center().y());
    painter->save();
    // A caption covering x = 8 to 47 keeps 6 to 49 free of the line. Intersecting preserves a clip
    // the painter already has.
    painter->setClipRegion(
        QRegion(box->rect).subtracted(caption.adjusted(-kCaptionGap, 0, kCaptionGap, 0)),
        Qt::IntersectClip);
    qDrawShadeRect(painter, frame, box->palette, true, 1, 0, nullptr);
    painter->restore();

    QStyleOptionGroupBox captionOnly(*box);
    // Leaving out the frame bit stops the base style from drawing its own line as well.
    captionOnly.subControls = SC_GroupBoxLabel | (box->subControls & SC_GroupBoxCheckBox);
    QProxyStyle::drawComplexControl(control, &captionOnly, painter, widget);
}

void ClassicStyle::drawControl(ControlElement element, const QStyleOption* option,
    QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_PushButtonLabel || !(option->state & State_HasFocus))
        return;
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(*option);
    focus.rect = subElementRect(SE_PushButtonFocusRect, option, widget);
    drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
}

void useClassicStyle()
{
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        return;
    // Built from the name, so the proxy gets a base style of its own: setStyle() deletes the style
    // it replaces.
    auto style = std::make_unique<ClassicStyle>(QApplication::style()->name());
    QApplication::setStyle(style.release());
} // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): the application owns its style

} // namespace toolkit
