// The message box in use: the system's own (message_box_win.cpp, message_box_posix.cpp), or
// the one a test puts in its place.
#include "toolkit/message_box.h"

#include "toolkit/application.h"

#include <QApplication>

namespace toolkit {
namespace {

// The message box a test put in the system's place (null: the system's own), for the whole
// process.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
MessageBoxService* currentService = nullptr;

} // namespace

void msgBox(QWidget* parent, const QString& prompt, const QString& title)
{
    MessageBoxService* service = currentService ? currentService : &systemMessageBox();
    service->show(parent, prompt, title.isEmpty() ? QString::fromLatin1(kApplicationTitle) : title);
}

QWidget* messageBoxOwner(QWidget* parent)
{
    QWidget* owner = QApplication::activeModalWidget();
    return owner ? owner : parent;
}

void setMessageBoxService(MessageBoxService* service)
{
    currentService = service;
}

} // namespace toolkit
