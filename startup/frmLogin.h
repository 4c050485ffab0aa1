// The sign-in dialog that gates the program behind the configured password.
#pragma once

#include "toolkit/form.h"

#include <QDialog>

#include <memory>

namespace Ui {
class frmLogin;
}

class frmLogin final : public toolkit::Form<QDialog>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmLogin)

public:
    explicit frmLogin(QWidget* parent = nullptr);
    ~frmLogin() override;

    // True only after the correct password: set from the dialog's result when it closes
    // (Esc and the close box reject it, as Cancel does).
    bool OK = false;

private:
    void Form_Load() override;
    void cmdOK_Click();
    void cmdCancel_Click();

    std::unique_ptr<Ui::frmLogin> ui_;
};
