// The real message box, a QMessageBox with one OK button.
#include "toolkit/message_box.h"

#include "toolkit/application.h"
#include "toolkit/framed_centring.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace toolkit {
namespace {

class QtMessageBoxService final : public MessageBoxService
{
public:
    void show(QWidget* parent, const QString& prompt, const QString& title) override
    {
        QWidget* owner = QApplication::activeModalWidget();
        if (!owner)
            owner = parent;
        QMessageBox box(QMessageBox::NoIcon, title, prompt, QMessageBox::Ok, owner);
        box.setObjectName(QStringLiteral("msgBox"));
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        centreWhenFramed(&box);
        box.exec();
    }
};

QtMessageBoxService& realService()
{
    static QtMessageBoxService service;
    return service;
}

MessageBoxService* currentService = nullptr;

} // namespace

void msgBox(QWidget* parent, const QString& prompt, const QString& title)
{
    MessageBoxService* service = currentService ? currentService : &realService();
    service->show(parent, prompt, title.isEmpty() ? QString::fromLatin1(kApplicationTitle) : title);
}

void setMessageBoxService(MessageBoxService* service)
{
    currentService = service;
}

} // namespace toolkit
