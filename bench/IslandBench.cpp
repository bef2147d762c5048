// How long the island takes to appear painted for a result, and to rebuild
// for a follow-up answer with a 20-item thread (target: under 8 ms each).
// Run offscreen: QT_QPA_PLATFORM=offscreen build/ci/bench/bench_island
#include "BenchmarkMain.h"
#include "app/UserPreferences.h"
#include "panels/KeyablePanel.h"
#include "panels/ResultPanelController.h"
#include "platform/EventMonitors.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <memory>

using namespace norvexa;

namespace {

class NoMonitors : public platform::EventMonitors {
public:
    Token addGlobalMonitor(platform::EventMask, GlobalHandler) override { return ++last; }
    Token addLocalMonitor(platform::EventMask, LocalHandler) override { return ++last; }
    void removeMonitor(Token) override {}
    Token last = 0;
};

struct Bench {
    QTemporaryDir dir;
    std::shared_ptr<QSettings> settings =
        std::make_shared<QSettings>(dir.filePath(QStringLiteral("n.conf")), QSettings::IniFormat);
    NoMonitors monitors;
    ResultPanelController island{monitors, UserPreferences(settings, [] { return QStringList{"en"}; })};
};

const ExplanationResult result{QStringLiteral("房间里的大象"),
                               QStringLiteral("An obvious problem that everyone avoids talking about.")};

QList<FollowUpExchange> thread(int n) {
    QList<FollowUpExchange> list;
    for (int i = 0; i < n; ++i)
        list.append(
            {QUuid::createUuid(), QStringLiteral("Follow-up question number %1?").arg(i),
             QStringLiteral("An answer that takes a couple of lines in the island to show. ").repeated(2)});
    return list;
}

void showResultPainted(benchmark::State& state) {
    Bench b;
    const auto followUps = thread(2);
    for (auto _ : state) {
        b.island.showResult(result, QStringLiteral("elephant"), std::nullopt, followUps, [] {});
        b.island.panel()->repaint();
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(showResultPainted)->Unit(benchmark::kMillisecond);

void followUpAnswerWith20Items(benchmark::State& state) {
    Bench b;
    b.island.showResult(result, QStringLiteral("elephant"), std::nullopt, thread(19), [] {});
    for (auto _ : state) {
        state.PauseTiming();
        b.island.showFollowUpThinking(QStringLiteral("The twentieth question?"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        b.island.showFollowUpAnswer(QStringLiteral("The twentieth answer."));
        b.island.panel()->repaint();
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Back to 19 items for the next round.
        b.island.showResult(result, QStringLiteral("elephant"), std::nullopt, thread(19), [] {});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(followUpAnswerWith20Items)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarks<QApplication>(argc, argv);
}
