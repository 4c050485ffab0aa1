// The program's three windows, created and loaded side by side for the tests that look at
// every caption of every window.
#pragma once

#include "about/frmAbout.h"
#include "order/frmMain.h"
#include "startup/frmLogin.h"

#include <QList>
#include <QWidget>

#include <memory>

namespace testing_support {

struct LoadedForms
{
    std::unique_ptr<frmLogin> login = std::make_unique<frmLogin>();
    std::unique_ptr<frmMain> main = std::make_unique<frmMain>();
    std::unique_ptr<frmAbout> about = std::make_unique<frmAbout>(nullptr);

    LoadedForms()
    {
        login->load();
        main->load();
        about->load();
    }
    QList<QWidget*> all() const { return {login.get(), main.get(), about.get()}; }
};

} // namespace testing_support
