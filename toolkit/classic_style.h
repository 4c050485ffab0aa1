// The look of the windows where Qt's Fusion style draws them (Linux): what Fusion does
// otherwise than the Windows style and the window design expects.
// - A frame's etched line runs through the middle of its caption, as on Windows; Fusion draws
//   it below the caption, where the controls placed just under the caption sit on it. The
//   caption stands 8 px in from the frame's left edge, as on Windows, so the line has corners.
// - Check boxes and option buttons are 13 px, the controls' height, so no circle or box loses
//   its bottom edge (Fusion's are 14 px).
// - Dialog buttons carry no icons: Fusion gave one to the message box's OK only.
// - A button with the focus has a focus rectangle inside: Fusion draws the focused button as it
//   draws the default one, so with the focus elsewhere the default button seemed to have it.
#pragma once

#include <QProxyStyle>

namespace toolkit {

class ClassicStyle final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr, QStyleHintReturn* returnData = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
        SubControl subControl, const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
        QPainter* painter, const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
};

// Puts ClassicStyle over the application's style when that is Fusion; other styles (Windows')
// already look this way.
void useClassicStyle();

} // namespace toolkit
