// Windows: the message, menu and tooltip fonts come from the system (SystemParametersInfo),
// and GDI stands in for a missing face with whatever it has: under Wine without Windows' fonts
// "MS Shell Dlg" is drawn in C059, a serif face.
#include "toolkit/system_fonts.h"

#include "toolkit/application.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QWidget>

#include <windows.h>

#include <array>
#include <cmath>

namespace {

// Whether GDI has the face itself rather than a stand-in of its choosing.
bool present(const QFont& font)
{
    return QFontInfo(font).family().compare(font.family(), Qt::CaseInsensitive) == 0;
}

// The first sans-serif face GDI really has: Windows' own, else the metric stand-in. A family
// the font database does not list is passed over unmatched: matching it would look through
// every installed family's styles, tens of milliseconds at start-up.
QString sansSerifStandIn()
{
    for (const char* candidate :
        {"Segoe UI", "Tahoma", "Microsoft Sans Serif", "Liberation Sans"}) {
        const QFont font {QString::fromLatin1(candidate)};
        if (QFontDatabase::hasFamily(font.family()) && present(font))
            return font.family();
    }
    return {};
}

} // namespace

namespace toolkit {

void keepSystemFontsSansSerif()
{
    // nullptr is the application's default font.
    constexpr std::array<const char*, 5> classes
        = {nullptr, "QMessageBox", "QMenu", "QMenuBar", "QTipLabel"};
    QString standIn;
    for (const char* className : classes) {
        QFont font = className ? QApplication::font(className) : QApplication::font();
        if (present(font))
            continue;
        if (standIn.isEmpty())
            standIn = sansSerifStandIn();
        if (standIn.isEmpty())
            return;
        font.setFamilies({standIn});
        QApplication::setFont(font, className);
    }
}

void useSystemMenuFont(QWidget* window)
{
    // Qt takes the menu font and the bar's height from the system's 96 DPI metrics and scales
    // them (for the bar and for its menus), which on a scaled screen gives a smaller face between
    // fractional pixels (Tahoma 13.75 px at 125 %, where the system's menus draw 14) and a bar
    // shorter than the system's (17 device-independent pixels at 125 and 150 %, where Windows' is
    // 24 and 28 device pixels). So both come from the system's metrics at the screen's resolution.
    const qreal ratio = window->devicePixelRatioF();
    const UINT dpi = UINT(std::lround(96 * ratio));
    NONCLIENTMETRICSW metrics {};
    metrics.cbSize = sizeof(metrics);
    const bool known
        = SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi);
    const int barHeight = GetSystemMetricsForDpi(SM_CYMENU, dpi);
    const auto atScreenResolution = [&](QFont font) {
        if (known && metrics.lfMenuFont.lfHeight < 0)
            font.setPointSizeF(-metrics.lfMenuFont.lfHeight * 72.0 / dpi);
        return font;
    };
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        bar->setFont(atScreenResolution(QApplication::font(bar)));
        if (barHeight > 0)
            bar->setFixedHeight(int(std::lround(barHeight / ratio)));
    }
    // The menus the bar opens, windows of their own, likewise.
    for (QMenu* menu : window->findChildren<QMenu*>())
        menu->setFont(atScreenResolution(QApplication::font(menu)));
}

void keepLeftInkInWrappedLabels(QWidget* window)
{
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->wordWrap() || !(label->alignment() & Qt::AlignLeft) || label->indent() >= 0
            || QFontInfo(label->font()).family() == kClassicFontFamily)
            continue;
        // Only a paragraph: a line that wraps may start with any letter.
        if (label->heightForWidth(label->width()) > 2 * QFontMetrics(label->font()).height() - 1)
            label->setIndent(1);
    }
}

} // namespace toolkit
