// The title bar's layout.
#include "toolkit/wayland/title_bar.h"

#include <QFontMetrics>

namespace toolkit {
namespace {

// Places the title bar's parts in whole pixels, measured from the outer corner of the frame.
// Buttons are stacked from the right edge inwards and the icon goes at the left, then the title
// gets the space between, so its font can be chosen only after both.
constexpr int kBorder = 3;
constexpr int kBarHeight = 22;
constexpr int kButtonWidth = 18;
constexpr int kButtonHeight = 16;
constexpr int kGap = 4;
constexpr int kIconSize = 16;
constexpr int kLargestTitlePixels = 13;
constexpr int kSmallestTitlePixels = 9;

} // namespace

QMargins titleBarFrame()
{
    return {kBorder, kBorder + kBarHeight, kBorder, kBorder};
}

TitleBarLayout layOutTitleBar(int contentWidth, const QString& title, Qt::WindowFlags flags,
    bool fixedSize, bool hasIcon, const QFont& baseFont)
{
    TitleBarLayout layout;
    layout.bar = QRect(kBorder, kBorder, contentWidth, kBarHeight);

    // QRect::right() is the last pixel inside, hence the 1. For contents 400 wide, right starts at
    // 399, Close takes 381 to 398 and the next button ends before 377.
    int right = layout.bar.right() - kGap + 1;
    const int buttonTop = layout.bar.top() + (kBarHeight - kButtonHeight) / 2;
    auto addButton = [&](TitleBarButton button) {
        layout.buttons.append(
            {button, QRect(right - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight)});
        right -= kButtonWidth + (button == TitleBarButton::Close ? kGap : 0);
    };
    if (flags.testFlag(Qt::WindowCloseButtonHint))
        addButton(TitleBarButton::Close);
    if (flags.testFlag(Qt::WindowMaximizeButtonHint) && !fixedSize)
        addButton(TitleBarButton::Maximise);
    if (flags.testFlag(Qt::WindowMinimizeButtonHint))
        addButton(TitleBarButton::Minimise);

    int left = layout.bar.left() + kGap;
    if (hasIcon) {
        layout.icon
            = QRect(left, layout.bar.top() + (kBarHeight - kIconSize) / 2, kIconSize, kIconSize);
        left += kIconSize + kGap;
    }
    // In a very narrow window the buttons may pass the icon; the width then stays at 0 instead of
    // going negative.
    layout.title = QRect(left, layout.bar.top(), qMax(0, right - kGap - left), kBarHeight);

    layout.titleFont = baseFont;
    layout.titleFont.setBold(true);
    // If no size fits, the loop ends with the smallest still set, and the eliding below shortens
    // the text.
    for (int pixels = kLargestTitlePixels; pixels >= kSmallestTitlePixels; --pixels) {
        layout.titleFont.setPixelSize(pixels);
        if (QFontMetrics(layout.titleFont).horizontalAdvance(title) <= layout.title.width())
            break;
    }
    layout.shownTitle
        = QFontMetrics(layout.titleFont).elidedText(title, Qt::ElideRight, layout.title.width());
    return layout;
}

} // namespace toolkit
