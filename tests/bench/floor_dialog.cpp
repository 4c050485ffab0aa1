// The floor that the program's start-up, memory and idle CPU are measured against: a bare
// Qt Widgets dialog, built with the same flags, showing the least a dialog has (a line of text
// and an OK button) until it is closed. A dialog with no text at all would never start the
// font machinery that every real window needs, and so would be no floor.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Floor dialog"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("A bare dialog."), &dialog));
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(ok);
    return dialog.exec();
}
