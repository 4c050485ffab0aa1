// The sign-in dialog that gates the program behind the configured password.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmLogin;
}

class frmLogin final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmLogin)

public:
    explicit frmLogin(QWidget* parent = nullptr);
    ~frmLogin() override;

    // Adds the dialog to the loaded windows and runs its load handler.
    void load();

    // True only after the correct password; read once the dialog has hidden itself.
    bool OK = false;

public slots:
    // Esc and the close box end here too: they leave OK false.
    void reject() override;

private:
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

    std::unique_ptr<Ui::frmLogin> ui;
};
