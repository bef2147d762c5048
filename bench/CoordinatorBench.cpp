// Main-thread time from the double tap (the first Option press) to the loading
// island, through the trigger's monitors, both queued hops and the coordinator,
// with fakes behind every interface.

#include "BenchmarkMain.h"
#include "app/UserPreferences.h"
#include "reading/NorvexaCoordinator.h"

#include "fakes/FakeCollaborators.h"
#include "fakes/FakeEventMonitors.h"
#include "fakes/FakeWorkspace.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace norvexa;

static void BM_DoubleTapToLoadingIsland(benchmark::State& state) {
    QTemporaryDir dir;
    auto settings =
        std::make_shared<QSettings>(dir.filePath(QStringLiteral("norvexa.conf")), QSettings::IniFormat);
    settings->setValue(UserPreferences::preferredOutputLanguageKey, QStringLiteral("English"));
    UserPreferences preferences(settings, [] { return QStringList{}; });
    fakes::FakeSelectionReader selection;
    selection.text = QStringLiteral("  The quick brown fox jumps over the lazy dog.  ");
    fakes::FakeContextTracker contexts;
    fakes::FakeAIService ai;
    fakes::FakeNotesStore store;
    fakes::FakeResultPanel panel;
    fakes::FakeNotesEntrance pill;
    fakes::FakeEventMonitors monitors;
    fakes::FakeAccessibilityTrust trust;
    fakes::FakeWorkspace workspace;
    NorvexaCoordinator coordinator(NorvexaCoordinator::Collaborators{
        selection, contexts, ai, store, panel, pill, preferences, monitors, trust, workspace});
    coordinator.start();

    std::chrono::steady_clock::time_point shownAt;
    panel.afterShowLoading = [&] { shownAt = std::chrono::steady_clock::now(); };
    const platform::InputEvent press{
        platform::EventType::flagsChanged, platform::ModifierFlag::option, -1, {}};
    const platform::InputEvent release{platform::EventType::flagsChanged, 0, -1, {}};

    for (auto _ : state) {
        const int before = panel.loadingShown;
        const auto start = std::chrono::steady_clock::now();
        monitors.sendGlobal(press);
        monitors.sendGlobal(release);
        monitors.sendGlobal(press);
        while (panel.loadingShown == before)
            QCoreApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(shownAt - start).count());

        // Not timed: end the pending explanation and close its island.
        ai.settleAll();
        ai.explainCalls.clear();
        panel.dismiss();
    }
}
BENCHMARK(BM_DoubleTapToLoadingIsland)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return runBenchmarks<QCoreApplication>(argc, argv);
}
