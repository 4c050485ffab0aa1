// The program's message box: a prompt, one OK button and a title, shown modally. On Windows it
// is the system's own box, elsewhere the toolkit's. Behind a small interface so that logic
// tests can record the messages instead.
#pragma once

#include <QString>

class QWidget;

namespace toolkit {

class MessageBoxService
{
public:
    virtual ~MessageBoxService() = default;
    // Returns once the user has dismissed the box.
    virtual void show(QWidget* parent, const QString& prompt, const QString& title) = 0;
};

// Shows a message; an empty title means the application title. The box sits above the
// window that is active (a dialog over the main window, say), else above the parent.
void msgBox(QWidget* parent, const QString& prompt, const QString& title = {});

// Replaces the service (nullptr restores the system's box). For tests.
void setMessageBoxService(MessageBoxService* service);

// The system's box (message_box_win.cpp, message_box_posix.cpp).
MessageBoxService& systemMessageBox();

// The window a box shown for `parent` is modal over: the active modal window, else `parent`.
QWidget* messageBoxOwner(QWidget* parent);

} // namespace toolkit
