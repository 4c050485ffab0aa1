// The set-up every window of the program shares: a fixed-size frame with a title, a system
// menu and a close box; the classic window font; focus marks where a control shows none; and a
// place among the loaded windows from load() until the window goes.
#pragma once

#include "toolkit/application.h"
#include "toolkit/focus_marks.h"
#include "toolkit/framed_centring.h"
#include "toolkit/loaded_windows.h"
#include "toolkit/system_fonts.h"

#include <QDialog>
#include <QWidget>

#include <type_traits>

namespace toolkit {

// Window is QDialog or QMainWindow; the window class derives from Form<Window> and gives its
// load handler. (Its destructor is virtual, QWidget's overridden; clang-tidy cannot see that
// through the template parameter.)
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor)
template<class Window> class Form : public Window
{
public:
    Q_DISABLE_COPY_MOVE(Form)
    ~Form() override { LoadedWindows::remove(this); }

    // Adds the window to the loaded windows and runs its load handler.
    void load()
    {
        LoadedWindows::add(this);
        useSystemMenuFont(this);
        keepLeftInkInWrappedLabels(this);
        markFocusStops(this);
        Form_Load();
    }

protected:
    explicit Form(QWidget* parent)
        : Window(parent, kFlags)
    {
        this->setFont(formFont());
        if constexpr (std::is_base_of_v<QDialog, Window>)
            centreWhenFramed(this);
    }

    virtual void Form_Load() = 0;

private:
    static constexpr Qt::WindowType kind
        = std::is_base_of_v<QDialog, Window> ? Qt::Dialog : Qt::Window;
    // A fixed size, a title and a close button, nothing more.
    static constexpr Qt::WindowFlags kFlags = kind | Qt::MSWindowsFixedSizeDialogHint
        | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
};

} // namespace toolkit
