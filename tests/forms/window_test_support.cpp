// Helpers shared by the window tests.
#include "window_test_support.h"

#include "system_message_boxes.h"

#include "startup/password_setting.h"
#include "toolkit/application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

namespace testing_support {

void setUpTestApplication()
{
    // No system password setting, so the sign-in takes the shipped "v" (on Windows the path
    // names no registry key under HKEY_LOCAL_MACHINE either).
    static QTemporaryDir emptySystemSettings;
    const std::string empty = emptySystemSettings.path().toStdString();
    password::setSystemSettingPlace(password_os::testPlace(empty, empty));
    toolkit::setUpApplication();
}

MessageBoxAnswerer::MessageBoxAnswerer(Inspect inspect)
    : inspect_(std::move(inspect))
{
    connect(&timer_, &QTimer::timeout, this, &MessageBoxAnswerer::poll);
    timer_.start(10);
}

void MessageBoxAnswerer::poll()
{
    // Each box is seen once: answered already, or left up on purpose for its owner to close.
    // A closed box is forgotten, as the system may give its handle to a later window.
    const QList<SystemMessageBox> systemBoxes = visibleSystemMessageBoxes();
    knownSystemBoxes_.removeIf([&](quintptr window) {
        return std::none_of(systemBoxes.cbegin(), systemBoxes.cend(),
            [window](const SystemMessageBox& shown) { return shown.window == window; });
    });
    for (const SystemMessageBox& system : systemBoxes) {
        if (knownSystemBoxes_.contains(system.window))
            continue;
        knownSystemBoxes_.append(system.window);
        seen.append(system.message);
        if (!inspect_ || inspect_({system.message, nullptr}))
            pressEnter(system.window);
        return;
    }
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    if (known_.contains(box))
        return;
    known_.append(box);
    const SeenMessage message {box->windowTitle(), box->text(), int(box->buttons().size())};
    seen.append(message);
    if (inspect_ && !inspect_({message, box}))
        return;
    QTest::keyClick(box, Qt::Key_Return);
}

RecordingMessages::RecordingMessages()
{
    toolkit::setMessageBoxService(this);
}

RecordingMessages::~RecordingMessages()
{
    toolkit::setMessageBoxService(nullptr);
}

void RecordingMessages::show(QWidget*, const QString& prompt, const QString& title)
{
    seen.append({title, prompt, 1});
    if (onShow)
        onShow();
}

bool showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

bool noVisibleTopLevels()
{
    const auto windows = QApplication::topLevelWidgets();
    return std::none_of(
        windows.cbegin(), windows.cend(), [](QWidget* w) { return w->isVisible(); });
}

} // namespace testing_support
