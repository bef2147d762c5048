// Start-up time and idle resident memory of norvexa against CopyQ, side by side
// in one run, both started the same way: a fresh HOME, the same X session, no
// configuration. Run inside a desktop session:
//   scripts/x11-session.sh build/release/bench/bench_startup
// "live": norvexa logs that the reading side (the double-tap trigger) is live;
// "first window": the first window of the process is on screen (norvexa's notes
// pill or tray icon, CopyQ's tray icon), which both programs show.

#include "DesktopProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {
constexpr int idleSettleMs = 3000;
constexpr int startTimeoutMs = 15000;

struct Program {
    QString path;
    QStringList args;
    QByteArray liveLine; // empty: the first window marks the start
};

std::map<std::string, std::vector<double>> startMs, rssKiB;

qint64 residentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

void startAndMeasure(benchmark::State& state, const std::string& name, const Program& program) {
    DesktopProbe desktop;
    if (!desktop.isOpen() || program.path.isEmpty()) {
        state.SkipWithError("needs an X display and the program");
        return;
    }
    for (auto _ : state) {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
        env.remove(QStringLiteral("OPENAI_API_KEY"));
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer clock;
        clock.start();
        process.start(program.path, program.args);
        process.waitForStarted();
        QByteArray log;
        double started = -1;
        while (clock.elapsed() < startTimeoutMs && process.state() == QProcess::Running) {
            process.waitForReadyRead(2);
            log += process.readAllStandardError();
            const bool live = program.liveLine.isEmpty()
                                  ? !desktop.visibleWindowsOf(process.processId(), 6).isEmpty()
                                  : log.contains(program.liveLine);
            if (live) {
                started = double(clock.nsecsElapsed()) / 1e6;
                break;
            }
        }
        if (started < 0) {
            state.SkipWithError("the program did not come up");
            process.kill();
            process.waitForFinished();
            break;
        }
        state.SetIterationTime(started / 1000.0);
        QThread::msleep(idleSettleMs);
        const qint64 rss = residentKiB(process.processId());
        startMs[name].push_back(started);
        rssKiB[name].push_back(double(rss));
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished();
        }
    }
    if (!rssKiB[name].empty()) {
        state.counters["start_ms"] = startMs[name].back();
        state.counters["idle_rss_KiB"] = rssKiB[name].back();
    }
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv); // for the X connection's environment only; no windows
    const QString norvexa = QStringLiteral(NORVEXA_BINARY);
    const QString copyq = QStandardPaths::findExecutable(QStringLiteral("copyq"));
    const Program norvexaLive{norvexa, {}, QByteArrayLiteral("norvexa: reading side live")};
    const Program norvexaWindow{norvexa, {}, {}};
    const Program copyqWindow{copyq, {}, {}};

    // Both show a tray icon: give them a tray host unless the session runs one.
    QProcess tray;
    if (DesktopProbe desktop; desktop.isOpen() && !desktop.hasTray()) {
        tray.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("bottom"),
                                              QStringLiteral("--widthtype"), QStringLiteral("request")});
        for (int i = 0; i < 100 && !desktop.hasTray(); ++i)
            QThread::msleep(20);
    }

    for (const auto& [name, program] : {std::pair{std::string("norvexa/live"), norvexaLive},
                                        std::pair{std::string("norvexa/first_window"), norvexaWindow},
                                        std::pair{std::string("copyq/first_window"), copyqWindow}}) {
        benchmark::RegisterBenchmark(
            name.c_str(), [name, program](benchmark::State& s) { startAndMeasure(s, name, program); })
            ->Iterations(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double copyqStart = median(startMs["copyq/first_window"]);
    const double copyqRss = median(rssKiB["copyq/first_window"]);
    std::printf("\nmedians: norvexa live %.1f ms, norvexa first window %.1f ms, CopyQ first window %.1f ms\n",
                median(startMs["norvexa/live"]), median(startMs["norvexa/first_window"]), copyqStart);
    std::printf("idle RSS: norvexa %.0f KiB, CopyQ %.0f KiB\n", median(rssKiB["norvexa/first_window"]),
                copyqRss);
    if (copyqStart > 0 && copyqRss > 0) {
        std::printf("ratio start (norvexa live / CopyQ first window): %.2f\n",
                    median(startMs["norvexa/live"]) / copyqStart);
        std::printf("ratio start (first window / first window): %.2f\n",
                    median(startMs["norvexa/first_window"]) / copyqStart);
        std::printf("ratio idle RSS (norvexa / CopyQ): %.2f\n",
                    median(rssKiB["norvexa/first_window"]) / copyqRss);
    }
    tray.terminate();
    tray.waitForFinished();
    tray.terminate();
    tray.waitForFinished();
    return 0;
}
