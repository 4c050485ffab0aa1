// The status bar's three panels: a status text, today's date and the time of day,
// kept current by one timer aimed at the next minute boundary (no polling).
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QTimer>

#include <functional>

class QLabel;
class QStatusBar;

class StatusPanels final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusPanels)

public:
    using Clock = std::function<QDateTime()>;
    // A lambda, as Qt 6.8 overloads currentDateTime (with a time zone).
    explicit StatusPanels(
        QStatusBar* bar, Clock clock = [] { return QDateTime::currentDateTime(); });

    void start();
    void stop();
    void refresh();

    // The locale's short time format without seconds: hours and minutes.
    static QString hoursMinutesFormat(const QLocale& locale);

    // Milliseconds from `now` to the start of the next minute (1 to 60000).
    static int msecsToNextMinute(const QDateTime& now);

private:
    static QLabel* addPanel(QStatusBar* bar, const QString& name, bool stretch);

    Clock clock_;
    QTimer minuteTimer_;
    QLabel* statusPanel_;
    QLabel* datePanel_;
    QLabel* timePanel_;
};
