// A window and its modal dialog under a Wayland compositor, drawn with the program's title
// bars; prints the title bar colour of the active window once the dialog has the keyboard.
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPalette>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Owner"));
    owner.setFixedSize(320, 200);
    owner.show();

    QDialog dialog(&owner);
    dialog.setWindowTitle(QStringLiteral("Dialog"));
    dialog.setFixedSize(160, 90);
    QPushButton button(QStringLiteral("OK"), &dialog);
    dialog.open();

    QObject::connect(&app, &QGuiApplication::focusWindowChanged, [&](QWindow* focus) {
        if (focus && focus == dialog.windowHandle()) {
            std::printf("dialog has the keyboard %s\n",
                qPrintable(QGuiApplication::palette().color(QPalette::Highlight).name()));
            std::fflush(stdout);
        }
    });
    return QApplication::exec();
}
