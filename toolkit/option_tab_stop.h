// Option buttons in one container form a single tab stop: the selected one.
#pragma once

#include <QList>

class QAbstractButton;

namespace toolkit {

// Tab and Shift+Tab reach the pair (or group) at its selected button, however it was selected:
// by mouse, arrow keys, from code or by a screen reader's press action. With none selected,
// the first button is the stop. Qt itself makes the last focused button the stop.
void makeSelectedOptionTheTabStop(const QList<QAbstractButton*>& buttons);

} // namespace toolkit
