// Speaks a short message through screen readers without moving the focus.
#pragma once

#include <QTimer>
#include <QWidget>

namespace toolkit {

// A hidden notification in a window, with the message last announced as its name. On Qt 6.8
// and later, announce() sends Qt's own announcement of the message from the window; before
// (Qt has no announcement there), it tells assistive tools that the notification has appeared.
// Either way screen readers speak the message whatever has the focus.
class Announcer final : public QWidget
{
    Q_OBJECT

public:
    explicit Announcer(QWidget* window);

    // Announces the message once the events being handled now have been reported: a screen
    // reader first says what happened (a box checked, a digit typed), then the message. Of
    // several messages before that, only the last is announced.
    void announce(const QString& message);

    // The message announced last.
    const QString& message() const { return message_; }

private:
    void appear();

    QString message_;
    QString pending_;
    QTimer turn_;
};

} // namespace toolkit
