// Where the toolkit draws every dialog itself, the message box is a QMessageBox with one OK
// button.
#include "toolkit/message_box.h"

#include "toolkit/framed_centring.h"

#include <QMessageBox>

namespace toolkit {
namespace {

class QtMessageBoxService final : public MessageBoxService
{
public:
    void show(QWidget* parent, const QString& prompt, const QString& title) override
    {
        QMessageBox box(
            QMessageBox::NoIcon, title, prompt, QMessageBox::Ok, messageBoxOwner(parent));
        box.setObjectName(QStringLiteral("msgBox"));
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        centreWhenFramed(&box);
        box.exec();
    }
};

} // namespace

MessageBoxService& systemMessageBox()
{
    static QtMessageBoxService service;
    return service;
}

} // namespace toolkit
