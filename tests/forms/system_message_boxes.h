// The system's own message boxes (on Windows, MessageBoxW's) that this thread shows, for the
// tests to read and answer as a user would. Elsewhere the toolkit draws its boxes itself and
// there are none.
#pragma once

#include "window_test_support.h"

#include <QList>
#include <QRect>

namespace testing_support {

struct SystemMessageBox
{
    quintptr window = 0;
    SeenMessage message;
    QRect frame; // on the screen, in device pixels
};

// The visible ones, in the order the system lists them (newest first).
QList<SystemMessageBox> visibleSystemMessageBoxes();

// What Enter does in the box: its default button's command (IsDialogMessage sends it so).
void pressEnter(quintptr window);

} // namespace testing_support
