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

// Whether screen readers speak a change of the focused control's description by themselves.
// On Linux, Qt 6.8 and later send the change with its new text, and Orca speaks it when it is
// the focused control's or that of a control holding it (measured with Orca 48). Qt 6.4 to 6.7
// send it without its text (drop with 6.7); Windows' screen readers do not speak it.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) && defined(Q_OS_LINUX)
inline constexpr bool kDescriptionChangesAreSpoken = true;
#else
inline constexpr bool kDescriptionChangesAreSpoken = false;
#endif

// Screen readers speak only what happens to the focused control. So the controls whose use
// changes a shown value carry it, with its caption, as their accessible description
// ("Yhteishinta: 450"), which a screen reader speaks at each of their focus stops and on
// request (Where Am I); and a change made while one of them has the focus is spoken after what
// the screen reader says of the change itself: as the description's change where screen
// readers speak that, announced otherwise.
class SpokenValue
{
public:
    // caption names the value, shown shows it; changers are the controls whose use changes it.
    // Where description changes are spoken, a changer inside another (a combo box's text part)
    // carries no description of its own: the change would be spoken twice.
    SpokenValue(const QLabel* caption, const QLabel* shown, const QList<QWidget*>& changers);

    // Call after the shown value changed.
    void update();

private:
    static bool insideAnother(const QWidget* changer, const QList<QWidget*>& changers);
    bool changerHasFocus() const;

    QPointer<const QLabel> caption_;
    QPointer<const QLabel> shown_;
    QList<QPointer<QWidget>> changers_;
    QPointer<Announcer> announcer_;
    QString spoken_;
};

} // namespace toolkit
