// The floor that the program's sign-in is measured against, the time from OK to the order
// window: a bare dialog with a password box whose OK checks the typed text against an Argon2id
// hash of the shipped limits, as every sign-in must, and then shows a bare main window (a
// top-level Qt::Window, as the order window is) with a line of text.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <sodium.h>

namespace {

// The letter v at the interactive limits (64 MiB, two passes), as the program ships it.
constexpr char kHash[] = "$argon2id$v=19$m=65536,t=2,p=1$pXJWJsC6tukP3gp8h0iu9g$"
                         "WFnogR26NgcVR8l8kLh/kXRCh+AxUvOyyqJANxgfahw";

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (sodium_init() < 0)
        return 1;
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Floor sign-in"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* password = new QLineEdit(&dialog);
    password->setEchoMode(QLineEdit::Password);
    layout->addWidget(password);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    layout->addWidget(ok);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Floor window"));
    window.setCentralWidget(new QLabel(QStringLiteral("A bare main window."), &window));
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        const QByteArray typed = password->text().toUtf8();
        if (crypto_pwhash_str_verify(kHash, typed.constData(), size_t(typed.size())) != 0)
            return;
        window.show();
        dialog.accept();
    });
    dialog.show();
    return QApplication::exec();
}
