// Helpers shared by the window tests: answering real modal boxes, recording messages,
// a clean application set-up per test program, and where a drawing has its ink.
#pragma once

#include "toolkit/message_box.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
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

// A real message box on the screen: the system's own on Windows (`box` null), the toolkit's
// QMessageBox elsewhere.
struct ShownBox
{
    SeenMessage message;
    QMessageBox* box = nullptr;
};

// Watches for real message boxes from a timer (they run their own event loop) and
// dismisses each with Enter, as a user would, after an optional look at it.
class MessageBoxAnswerer final : public QObject
{
    Q_OBJECT

public:
    // Sees each new box once; returning false leaves it up for now.
    using Inspect = std::function<bool(const ShownBox&)>;
    explicit MessageBoxAnswerer(Inspect inspect = {});

    QList<SeenMessage> seen;

private:
    void poll();
    QTimer timer_;
    Inspect inspect_;
    QList<QPointer<QMessageBox>> known_;
    QList<quintptr> knownSystemBoxes_;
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

// The smallest rectangle, in the image's pixels, that holds every pixel of `part` that `isInk`
// picks (given the pixel's QRgb); a null rectangle when there is none.
template<typename IsInk> QRect inkBounds(const QImage& image, const QRect& part, IsInk isInk)
{
    int left = part.right() + 1, top = part.bottom() + 1, right = part.left() - 1,
        bottom = part.top() - 1;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            if (!isInk(image.pixel(x, y)))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < left)
        return {};
    return {QPoint(left, top), QPoint(right, bottom)};
}

// Shows a loaded window and waits until it is the active one, as it is for a user.
bool showActive(QWidget* window);

// Fails the current test when a top-level window other than the allowed ones is visible.
bool noVisibleTopLevels();

} // namespace testing_support
