// Status bar panels in the user's short date and hours:minutes formats.
#include "order/status_panels.h"

#include "toolkit/twips.h"

#include <QLabel>
#include <QLocale>
#include <QStatusBar>

namespace {

// Builds three labels in a status bar and keeps the date and time current from a supplied clock.
// start() redraws at once and arms a single-shot timer for the next minute boundary; each timeout
// redraws and arms it again until stop(). Texts follow the system locale, with seconds cut from
// its short time format.
constexpr int kMinimumPanelTwips = 1440;

} // namespace

StatusPanels::StatusPanels(QStatusBar* bar, Clock clock)
    : QObject(bar)
    , clock_(std::move(clock))
    , statusPanel_(addPanel(bar, QStringLiteral("sbStatusBar_Status"), true))
    , datePanel_(addPanel(bar, QStringLiteral("sbStatusBar_Date"), false))
    , timePanel_(addPanel(bar, QStringLiteral("sbStatusBar_Time"), false))
{
    statusPanel_->setText(QStringLiteral("Status"));
    // As a child the timer can be found by its object name; the member is destroyed before the
    // QObject base, so it detaches itself first.
    minuteTimer_.setParent(this);
    minuteTimer_.setObjectName(QStringLiteral("sbStatusBar_clock"));
    minuteTimer_.setSingleShot(true);
    minuteTimer_.setTimerType(Qt::CoarseTimer);
    connect(&minuteTimer_, &QTimer::timeout, this, [this] {
        refresh();
        // A fresh clock reading corrects a coarse timer: fired early at 12:00:58, it waits just
        // 2000 ms more.
        minuteTimer_.start(msecsToNextMinute(clock_()));
    });
    refresh();
}

QLabel* StatusPanels::addPanel(QStatusBar* bar, const QString& name, bool stretch)
{
    auto* panel = new QLabel(bar);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken); // inset
    panel->setMinimumWidth(toolkit::twipsToPixels(kMinimumPanelTwips));
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Permanent widgets sit at the right and stay visible while a temporary status message hides
    // the others.
    if (stretch)
        bar->addWidget(panel, 1);
    else
        bar->addPermanentWidget(panel);
    return panel;
}

void StatusPanels::start()
{
    refresh();
    minuteTimer_.start(msecsToNextMinute(clock_()));
}

void StatusPanels::stop()
{
    minuteTimer_.stop();
}

void StatusPanels::refresh()
{
    const QDateTime now = clock_();
    const QLocale locale = QLocale::system();
    datePanel_->setText(locale.toString(now.date(), QLocale::ShortFormat));
    timePanel_->setText(locale.toString(now.time(), hoursMinutesFormat(locale)));
    datePanel_->setAccessibleName(QStringLiteral("Date: %1").arg(datePanel_->text()));
    timePanel_->setAccessibleName(QStringLiteral("Time: %1").arg(timePanel_->text()));
    statusPanel_->setAccessibleName(statusPanel_->text());
}

QString StatusPanels::hoursMinutesFormat(const QLocale& locale)
{
    // Some locales' short format carries seconds (even milliseconds): drop those fields with
    // the separators before them. A plain loop: a regular expression would load PCRE2 for it.
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    const auto isKept = [](QChar c) { return QStringLiteral("HhmAaPpt' ").contains(c); };
    QString result;
    qsizetype i = 0;
    while (i < format.size()) {
        if (isKept(format[i])) {
            result += format[i++];
            continue;
        }
        // A run of separators and second fields: keep only what follows its last s or z.
        qsizetype end = i;
        // In "h:mm:ss AP" the run ":" has no second field and is kept whole; ":ss" ends with its
        // last s, so nothing of it stays: "h:mm AP".
        qsizetype keepFrom = i;
        for (; end < format.size() && !isKept(format[end]); ++end) {
            if (format[end] == u's' || format[end] == u'z')
                keepFrom = end + 1;
        }
        result += QStringView(format).sliced(keepFrom, end - keepFrom);
        i = end;
    }
    // A format such as "h:mm ss" would leave the blank before its seconds behind.
    return result.trimmed();
}

int StatusPanels::msecsToNextMinute(const QDateTime& now)
{
    // 12:34:56.789 is 56789 ms into its minute, leaving 3211; exactly on the minute the wait is a
    // full 60000, not 0.
    const int intoMinute = now.time().second() * 1000 + now.time().msec();
    return 60000 - intoMinute;
}
