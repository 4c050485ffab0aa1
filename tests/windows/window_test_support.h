// Helpers shared by the window tests: answering real modal boxes, recording messages,
// and a clean application set-up per test program.
#pragma once

#include "toolkit/message_box.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>

class QMessageBox;

namespace testing_support {

// Loads the resources and points the system settings at an empty folder, so the
// shipped default password ("v") is in force whatever this machine has configured.
void setUpTestApplication();

// A message box as the user saw it.
struct SeenMessage
{
    QString title;
    QString text;
    int buttonCount = 0;
};

// Watches for real message boxes from a timer (they run their own event loop) and
// dismisses each with Enter, as a user would, after an optional look at it.
class MessageBoxAnswerer final : public QObject
{
    Q_OBJECT

public:
    // Sees each new box once; returning false leaves it up for now.
    using Inspect = std::function<bool(QMessageBox*)>;
    explicit MessageBoxAnswerer(Inspect inspect = {});

    QList<SeenMessage> seen;

private:
    void poll();
    QTimer timer_;
    Inspect inspect_;
    QList<QPointer<QMessageBox>> known_;
};

// Records messages instead of showing them; installed for its lifetime.
class RecordingMessages final : public toolkit::MessageBoxService
{
public:
    RecordingMessages();
    ~RecordingMessages() override;
    void show(QWidget* parent, const QString& prompt, const QString& title) override;

    QList<SeenMessage> seen;
    std::function<void()> onShow; // runs while the "box" is up
};

// The named control of a window; a missing one ends the test program, naming it.
template<typename T> T* control(const QWidget* window, const char* name)
{
    auto* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Shows a loaded window and waits until it is the active one, as it is for a user.
bool showActive(QWidget* window);

// Fails the current test when a top-level window other than the allowed ones is visible.
bool noVisibleTopLevels();

} // namespace testing_support
