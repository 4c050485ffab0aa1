// A keystroke in the order window's quantity box against a floor of the same Qt build: a main
// window whose line edit sets a 13.5 pt bold label at each change, the least a window that
// shows a total as it is typed can do. Both windows live in this one process, on the platform
// it is started on (the benchmark's Xvfb), shown side by side; rounds of keys go to one and
// then the other, the order swapped every round. Per key:
//   - from the key press reaching the box to the end of the repaint it causes (the window's
//     update request, which Qt would otherwise send at its next frame, is sent at once);
//   - the processor time of the whole process (all threads) per key, over each round.
// Prints the medians and the ratios program / floor (the median of each round's ratio to the
// floor's round beside it) and exits 1 when a ratio misses its target.
//   bench_keystroke [rounds] [keys per round]
#include "order/frmMain.h"
#include "toolkit/application.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr double kKeyTarget = 1.05; // key to end of repaint
constexpr double kCpuTarget = 1.10; // processor time per key

double nowUs(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The floor: a line edit and the bold total it sets, placed as the order window places its own.
class FloorWindow : public QMainWindow
{
public:
    FloorWindow()
    {
        setWindowTitle(QStringLiteral("Floor keystroke"));
        auto* client = new QWidget(this);
        client->setFixedSize(240, 120);
        quantity = new QLineEdit(QStringLiteral("1"), client);
        quantity->setGeometry(96, 24, 97, 19);
        quantity->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* total = new QLabel(QStringLiteral("100"), client);
        total->setGeometry(96, 64, 105, 25);
        total->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QFont font = toolkit::classicFont(13.5);
        font.setBold(true);
        total->setFont(font);
        connect(quantity, &QLineEdit::textChanged, total,
            [total](const QString& text) { total->setText(QString::number(text.toInt() * 100)); });
        setCentralWidget(client);
    }
    QLineEdit* quantity = nullptr;
};

struct Figures
{
    std::vector<double> keyUs; // the median key of each round
    std::vector<double> cpuUs; // per key, each round
    std::vector<double> paints; // widgets painted per key, each round
};

// Counts the paint events of one window's widgets.
class PaintTally : public QObject
{
public:
    explicit PaintTally(const QWidget* window)
        : window_(window)
    {
        qApp->installEventFilter(this);
    }
    ~PaintTally() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(PaintTally)
    int count = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType()
            && static_cast<QWidget*>(object)->window() == window_)
            ++count;
        return false;
    }

private:
    const QWidget* window_;
};

// One round of `keys` keys into `box` of `window`: a digit typed and taken back, in turn.
void round(QWidget* window, QLineEdit* box, int keys, Figures& figures)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) {
        std::fprintf(stderr, "bench_keystroke: %s did not become active\n",
            qPrintable(window->windowTitle()));
        std::exit(2);
    }
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    QCoreApplication::processEvents();
    const QString before = box->text();
    std::unique_ptr<PaintTally> paints;
    if (figures.paints.size() < 3) // a few rounds only: the filter costs every event
        paints = std::make_unique<PaintTally>(window);
    std::vector<double> keyUs;
    const double cpuStart = nowUs(CLOCK_PROCESS_CPUTIME_ID);
    for (int i = 0; i < keys; ++i) {
        const double start = nowUs(CLOCK_MONOTONIC);
        QTest::keyClick(box, i % 2 ? Qt::Key_Backspace : Qt::Key_2);
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(window, &request);
        keyUs.push_back(nowUs(CLOCK_MONOTONIC) - start);
    }
    figures.keyUs.push_back(median(keyUs));
    // What the key left for the event loop (the platform's own update request among it).
    QCoreApplication::processEvents();
    figures.cpuUs.push_back((nowUs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / keys);
    if (paints)
        figures.paints.push_back(double(paints->count) / keys);
    if (box->text() != (keys % 2 ? before + u'2' : before)) {
        std::fprintf(stderr, "bench_keystroke: the keys did not reach %s (its text: %s)\n",
            qPrintable(window->windowTitle()), qPrintable(box->text()));
        std::exit(2);
    }
}

// Prints one row: the medians of the rounds, and the median of the rounds' ratios (each round
// of the program against the floor's round beside it, so that a change in the machine's load
// between rounds cancels out); false when that ratio misses the target.
bool report(const char* name, const std::vector<double>& floor, const std::vector<double>& program,
    double target)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < floor.size(); ++i)
        ratios.push_back(program[i] / floor[i]);
    const double ratio = median(ratios);
    const bool met = ratio <= target;
    std::printf("%-40s %10.1f %10.1f %8.3f   <= %.2f%s\n", name, median(floor), median(program),
        ratio, target, met ? "" : "   MISSED");
    return met;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    toolkit::setUpApplication();
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    const int keys = argc > 2 ? std::atoi(argv[2]) : 20;
    if (rounds < 1 || keys < 2) {
        std::fprintf(stderr, "usage: bench_keystroke [rounds] [keys per round (2 or more)]\n");
        return 2;
    }
    QApplication::setCursorFlashTime(0); // no blinks among the keys' repaints

    frmMain program;
    program.load();
    program.move(0, 0);
    program.show();
    auto* quantity = program.findChild<QLineEdit*>(QStringLiteral("TextMaara"));
    FloorWindow floor;
    floor.move(program.frameGeometry().right() + 20, 0);
    floor.show();
    if (!quantity || !QTest::qWaitForWindowExposed(&program)
        || !QTest::qWaitForWindowExposed(&floor)) {
        std::fprintf(stderr, "bench_keystroke: the windows were not shown\n");
        return 2;
    }
    // The countdown repaints its label once a second; it is not a keystroke's.
    QMetaObject::invokeMethod(program.findChild<QObject*>(QStringLiteral("millennium")), "stop");

    Figures floorFigures, programFigures;
    for (int r = 0; r < rounds; ++r) {
        if (r % 2) {
            round(&program, quantity, keys, programFigures);
            round(&floor, floor.quantity, keys, floorFigures);
        } else {
            round(&floor, floor.quantity, keys, floorFigures);
            round(&program, quantity, keys, programFigures);
        }
    }

    std::printf("Keystrokes: medians of %d rounds of %d keys each, interleaved.\n", rounds, keys);
    std::printf("%-40s %10s %10s %8s   %s\n", "", "floor", "program", "ratio", "target");
    bool met = report(
        "key to end of repaint (us)", floorFigures.keyUs, programFigures.keyUs, kKeyTarget);
    met = report("processor time per key, all threads (us)", floorFigures.cpuUs,
              programFigures.cpuUs, kCpuTarget)
        && met;
    std::printf("%-40s %10.1f %10.1f\n", "widgets painted per key", median(floorFigures.paints),
        median(programFigures.paints));
    return met ? 0 : 1;
}
