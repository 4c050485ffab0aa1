// The floor that the order window's settled memory and idle CPU are measured against: a plain
// main window with the order window's own widgets (its form file, without the program's code),
// shown with the keyboard focus in its size box, as the order window opens. Runs until closed.
#include "ui_frmMain.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    Ui::frmMain ui;
    ui.setupUi(&window);
    window.setWindowTitle(QStringLiteral("Floor order window"));
    window.show();
    ui.ComboTyyppi->setFocus();
    return QApplication::exec();
}
