// The program's message box: a prompt, one OK button and a title, shown modally.
// Behind a small interface so that logic tests can record the messages instead.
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

// Replaces the service (nullptr restores the real QMessageBox). For tests.
void setMessageBoxService(MessageBoxService* service);

} // namespace toolkit
