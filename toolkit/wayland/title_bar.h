// Where the parts of a window's title bar go: the icon, the whole title and only the buttons
// the window's flags ask for.
#pragma once

#include <QFont>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>

namespace toolkit {

enum class TitleBarButton { Minimise, Maximise, Close };

struct TitleBarLayout
{
    QRect bar; // the title bar, in the decoration's coordinates
    QRect icon;
    QRect title;
    QFont titleFont;
    QString shownTitle; // the title as it fits: whole unless even the smallest font is too wide
    QList<QPair<TitleBarButton, QRect>> buttons; // from the right edge leftwards
};

// The frame around the window's contents: a thin border and the title bar above.
QMargins titleBarFrame();

// Lays out the title bar of a window whose contents are contentWidth wide. A fixed-size window
// has no maximise button; minimise and maximise appear only when the flags ask for them.
// The title is drawn in baseFont, bold, made smaller step by step until it fits.
TitleBarLayout layOutTitleBar(int contentWidth, const QString& title, Qt::WindowFlags flags,
    bool fixedSize, bool hasIcon, const QFont& baseFont);

} // namespace toolkit
