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
#include <QMenuBar>
#include <QString>
#include <QWidget>

#include <array>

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
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        bar->setFont(QApplication::font(bar));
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
