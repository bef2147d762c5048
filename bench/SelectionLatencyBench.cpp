// Time from the second Alt press (sent through XTest) to currentSelectedText()
// returning, through the real trigger, for the three ways a selection is read:
// AT-SPI (a Qt text field with its accessibility tree), the primary selection
// (a painted window without a tree) and the copy route (a window that only
// answers Ctrl+C). Under Xvfb:
//   scripts/x11-session.sh build/ci/bench/bench_selection_latency
// The second tap is released at once, so the copy route does not wait for Alt.
#include "platform/x11/X11Platform.h"
#include "reading/AccessibilitySelectionReader.h"
#include "reading/TriggerManager.h"

#include "XTestDriver.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace norvexa;
using Clock = std::chrono::steady_clock;

namespace {

struct Session {
    platform::x11::X11Platform x;
    std::unique_ptr<AccessibilitySelectionReader> reader;
    testing::XTestDriver driver;
    Session() {
        x.trust.isTrustedWithPrompt();
        reader = std::make_unique<AccessibilitySelectionReader>(x.trust, x.workspace, x.elements,
                                                                x.pasteboard, x.keySynthesizer);
    }
};
Session* session = nullptr;

void pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

std::unique_ptr<QProcess> startSample(const QStringList& arguments, bool accessible) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(accessible ? QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")
                          : QStringLiteral("NO_AT_BRIDGE"),
               QStringLiteral("1"));
    process->setProcessEnvironment(env);
    process->start(QStringLiteral(NORVEXA_SAMPLE_WINDOW), arguments);
    process->waitForStarted(5000);
    for (int i = 0; i < 200; ++i) {
        const auto app = session->x.workspace.frontmostApplication();
        if (app && app->processIdentifier == process->processId())
            break;
        pump(25);
    }
    pump(500);
    return process;
}

void measure(benchmark::State& state, const QStringList& arguments, bool accessible,
             const QString& expected) {
    auto sample = startSample(arguments, accessible);
    TriggerManager trigger(session->x.eventMonitors);
    std::optional<Clock::time_point> pressedAt;
    std::vector<double> samples;
    bool done = false;
    bool correct = true;
    trigger.setOnDoubleTapOption([&] {
        const auto text = session->reader->currentSelectedText();
        const auto end = Clock::now();
        if (pressedAt)
            samples.push_back(std::chrono::duration<double, std::milli>(end - *pressedAt).count());
        correct &= text == expected;
        done = true;
    });
    trigger.start();
    for (auto _ : state) {
        done = false;
        session->driver.tap(QStringLiteral("Alt_L"));
        pump(60);
        pressedAt = Clock::now();
        session->driver.tap(QStringLiteral("Alt_L"));
        QElapsedTimer wait;
        wait.start();
        while (!done && wait.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const double ms = samples.empty() ? 0 : samples.back();
        state.SetIterationTime(ms / 1000.0);
        pump(450); // past the double-tap interval before the next pair
    }
    trigger.stop();
    sample->kill();
    sample->waitForFinished(2000);
    pump(200);
    if (!correct || samples.empty()) {
        state.SkipWithError("the selection was not read");
        return;
    }
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p90_ms"] = samples[std::min(samples.size() - 1, samples.size() * 9 / 10)];
}

void BM_AtspiRoute(benchmark::State& state) {
    measure(state,
            {QStringLiteral("--mode"), QStringLiteral("lineedit"), QStringLiteral("--text"),
             QStringLiteral("atspi text")},
            true, QStringLiteral("atspi text"));
}
void BM_PrimaryRoute(benchmark::State& state) {
    measure(state,
            {QStringLiteral("--mode"), QStringLiteral("painted"), QStringLiteral("--text"),
             QStringLiteral("primary text"), QStringLiteral("--deaf")},
            false, QStringLiteral("primary text"));
}
void BM_CopyRoute(benchmark::State& state) {
    measure(state,
            {QStringLiteral("--mode"), QStringLiteral("painted"), QStringLiteral("--text"),
             QStringLiteral("copied text"), QStringLiteral("--no-primary")},
            false, QStringLiteral("copied text"));
}

BENCHMARK(BM_AtspiRoute)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrimaryRoute)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyRoute)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Session s;
    session = &s;
    if (!s.x.connection.isOpen() || !s.driver.isOpen()) {
        std::fprintf(stderr,
                     "bench_selection_latency needs an X display (run under scripts/x11-session.sh)\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    session = nullptr;
    return 0;
}
