// A value that screen readers speak as it changes, although the label showing it never has the
// focus.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

namespace toolkit {

class Announcer;

// Screen readers speak only what happens to the focused control. So the controls whose use
// changes a shown value carry it, with its caption, as their accessible description
// ("Yhteishinta: 450"), which a screen reader speaks at each of their focus stops and on
// request (Where Am I); and a change made while one of them has the focus is announced, after
// what the screen reader says of the change itself.
class SpokenValue
{
public:
    // caption names the value, shown shows it; changers are the controls whose use changes it.
    SpokenValue(const QLabel* caption, const QLabel* shown, const QList<QWidget*>& changers);

    // Call after the shown value changed.
    void update();

private:
    bool changerHasFocus() const;

    QPointer<const QLabel> caption_;
    QPointer<const QLabel> shown_;
    QList<QPointer<QWidget>> changers_;
    QPointer<Announcer> announcer_;
    QString spoken_;
};

} // namespace toolkit
