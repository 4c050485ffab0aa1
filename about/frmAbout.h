// The About box: title, version and description, and a button that starts the system's
// System Information tool.
#pragma once

#include "about/sysinfo/program_start.h"
#include "about/sysinfo/registry.h"
#include "toolkit/form.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class frmAbout;
}

class frmAbout final : public toolkit::Form<QDialog>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmAbout)

public:
    // The registry, file test and program start default to the system's.
    explicit frmAbout(QWidget* owner, std::unique_ptr<about::Registry> registry = {},
        std::unique_ptr<about::FileTest> files = {},
        std::unique_ptr<about::ProgramStarter> starter = {});
    ~frmAbout() override;

    // Reads a registry value as text (KeyVal is "" when it cannot be read).
    bool GetKeyValue(about::RegistryRoot KeyRoot, const QString& KeyName, const QString& SubKeyRef,
        QString& KeyVal);

    // Starts the System Information tool, or says that it is unavailable.
    void StartSysInfo();

public slots:
    // OK, Enter, Esc and the close box all unload the dialog through here.
    void reject() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void Form_Load() override;
    // The labels' and the separator's colours for the window's face, light or dark.
    void paintForTheFace();
    void cmdOK_Click();
    void cmdSysInfo_Click();

    std::unique_ptr<Ui::frmAbout> ui_;
    std::unique_ptr<about::Registry> registry_;
    std::unique_ptr<about::FileTest> files_;
    std::unique_ptr<about::ProgramStarter> starter_;
};
