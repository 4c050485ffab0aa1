// Speaks a short message through screen readers without moving the focus.
#pragma once

#include <QTimer>
#include <QWidget>

namespace toolkit {

// A hidden notification in a window: announce() tells assistive tools that it has appeared
// with the message as its name, and screen readers speak it whatever has the focus. (Qt
// before 6.8 has no announcement of its own.)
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
