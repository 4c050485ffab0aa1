// Status bar panels in the user's short date and hours:minutes formats.
#include "order/status_panels.h"

#include "toolkit/twips.h"

#include <QLabel>
#include <QLocale>
#include <QStatusBar>

namespace {

constexpr int kMinimumPanelTwips = 1440;

} // namespace

StatusPanels::StatusPanels(QStatusBar* bar, Clock clock)
    : QObject(bar)
    , clock(std::move(clock))
    , statusPanel(addPanel(bar, QStringLiteral("sbStatusBar_Status"), true))
    , datePanel(addPanel(bar, QStringLiteral("sbStatusBar_Date"), false))
    , timePanel(addPanel(bar, QStringLiteral("sbStatusBar_Time"), false))
{
    statusPanel->setText(QStringLiteral("Status"));
    minuteTimer.setParent(this);
    minuteTimer.setObjectName(QStringLiteral("sbStatusBar_clock"));
    minuteTimer.setSingleShot(true);
    minuteTimer.setTimerType(Qt::CoarseTimer);
    connect(&minuteTimer, &QTimer::timeout, this, [this] {
        refresh();
        minuteTimer.start(msecsToNextMinute(this->clock()));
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
    if (stretch)
        bar->addWidget(panel, 1);
    else
        bar->addPermanentWidget(panel);
    return panel;
}

void StatusPanels::start()
{
    refresh();
    minuteTimer.start(msecsToNextMinute(clock()));
}

void StatusPanels::stop()
{
    minuteTimer.stop();
}

void StatusPanels::refresh()
{
    const QDateTime now = clock();
    const QLocale locale = QLocale::system();
    datePanel->setText(locale.toString(now.date(), QLocale::ShortFormat));
    timePanel->setText(locale.toString(now.time(), hoursMinutesFormat(locale)));
    datePanel->setAccessibleName(tr("Date: %1").arg(datePanel->text()));
    timePanel->setAccessibleName(tr("Time: %1").arg(timePanel->text()));
    statusPanel->setAccessibleName(statusPanel->text());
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
        qsizetype keepFrom = i;
        for (; end < format.size() && !isKept(format[end]); ++end) {
            if (format[end] == u's' || format[end] == u'z')
                keepFrom = end + 1;
        }
        result += QStringView(format).sliced(keepFrom, end - keepFrom);
        i = end;
    }
    return result.trimmed();
}

int StatusPanels::msecsToNextMinute(const QDateTime& now)
{
    const int intoMinute = now.time().second() * 1000 + now.time().msec();
    return 60000 - intoMinute;
}
