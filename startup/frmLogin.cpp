// The sign-in dialog: the user name is informational, only the password is checked.
#include "startup/frmLogin.h"

#include "base/user_name.h"
#include "startup/password_setting.h"
#include "toolkit/message_box.h"
#include "ui_frmLogin.h"

#include <QGuiApplication>

// Runs the sign-in: OK sends the typed password to password::check, and just a correct one accepts
// the dialog. Any other verdict shows a message and leaves the dialog open for another try. Every
// close passes through the finished signal, which sets the OK flag that Module1::Main reads after
// exec().
frmLogin::frmLogin(QWidget* parent)
    : Form(parent)
    , ui_(std::make_unique<Ui::frmLogin>())
{
    ui_->setupUi(this);
    connect(ui_->cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    connect(this, &QDialog::finished, this, [this](int result) { OK = result == Accepted; });
}

// Defined here, where Ui::frmLogin is a complete type, as unique_ptr needs it to delete the
// object.
frmLogin::~frmLogin() = default;

void frmLogin::Form_Load()
{
    const std::string name = toolkit::loggedInUserName();
    if (!name.empty())
        ui_->txtUserName->setText(QString::fromStdString(name));
}

void frmLogin::cmdOK_Click()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor); // the hash takes a moment
    const password::Verdict verdict = password::check(ui_->txtPassword->text());
    QGuiApplication::restoreOverrideCursor();

    if (verdict == password::Verdict::Correct) {
        accept();
        return;
    }
    switch (verdict) {
    case password::Verdict::SettingDamaged: {
        // The reason, on a line of its own, is what the administrator needs to hear.
        QString text = QStringLiteral("The password setting is damaged, so nobody can sign in. "
                                      "Ask your administrator to set the password again.");
        if (const QString reason = password::settingDamage(); !reason.isEmpty())
            text += QLatin1Char('\n') + reason + QLatin1Char('.');
        toolkit::msgBox(this, text, QStringLiteral("Login"));
        break;
    }
    case password::Verdict::NotEnoughMemory:
        toolkit::msgBox(
            this, QString::fromLatin1(password::kNotCheckedText), QStringLiteral("Login"));
        break;
    case password::Verdict::Wrong:
    case password::Verdict::Correct:
        toolkit::msgBox(this, QStringLiteral("Invalid Password, the police is on the way."),
            QStringLiteral("Login"));
        break;
    }
    activateWindow(); // the box has gone; take the keyboard back for the next try
    ui_->txtPassword->setFocus();
    ui_->txtPassword->setSelection(0, int(ui_->txtPassword->text().size()));
}

void frmLogin::cmdCancel_Click()
{
    reject();
}
