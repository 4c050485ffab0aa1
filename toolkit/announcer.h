// Speaks a short message through screen readers without moving the focus.
#pragma once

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

    void announce(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace toolkit
