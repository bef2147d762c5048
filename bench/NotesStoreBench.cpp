// The notes store's costs at realistic sizes: add() (which rewrites the whole
// notes file), encoding alone, and loading. With NORVEXA_BENCH_FIXTURES set
// to a folder, the files of 100, 1,000 and 10,000 notes are left there so
// that bench/notes_store_compare.py can time Python's json.dump on the very
// same data.

#include "BenchmarkMain.h"
#include "notes/NotesStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include <unistd.h>

using namespace norvexa;

namespace {

// Text of about the given length, cycling through a fixed passage.
QString passage(qsizetype length, bool chinese) {
    static const QString english = QStringLiteral(
        "Middleware sits between the operating system and the applications that run on it, handing "
        "requests along and translating between formats so that each side can stay simple. ");
    static const QString han =
        QStringLiteral("中间件位于操作系统和运行在其上的应用程序之间，负责转发请求并在不同格式之间进行转换，"
                       "使双方都能保持简单。");
    const QString& base = chinese ? han : english;
    QString out;
    out.reserve(length);
    while (out.size() < length)
        out += base;
    out.truncate(length);
    return out;
}

// A note as the island saves it: a sentence selected, its translation, an
// explanation of a few hundred characters and two follow-ups.
ReadingNote sampleNote(int i) {
    ReadingNote note{QUuid::createUuid(),
                     passage(90, false),
                     passage(60, true),
                     passage(420, false),
                     Instant{700000000.0 + i * 37.25},
                     {}};
    for (int f = 0; f < 2; ++f)
        note.followUps.append({QUuid::createUuid(), passage(40, false), passage(300, false)});
    return note;
}

ReadingContext sampleContext(int i) {
    // About twenty notes per page or window.
    const int page = i / 20;
    return {QStringLiteral("web-url:https://example.com/articles/%1").arg(page),
            QStringLiteral("Article %1 — Example").arg(page), ReadingContextSource::webURL};
}

// A notes file of n notes in page buckets, every second one synced. Built in a
// store without a file (whose saves only log, silenced here) and written once,
// since n separate saves would take minutes at 10,000 notes.
void writeStore(const QString& path, int n) {
    QLoggingCategory::setFilterRules(QStringLiteral("norvexa.notes.warning=false"));
    NotesStore memory{QString()};
    for (int i = 0; i < n; ++i) {
        const ReadingNote note = sampleNote(i);
        memory.add(note, sampleContext(i));
        if (i % 2)
            memory.markSynced(note.id, 2);
    }
    QLoggingCategory::setFilterRules(QString());
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(memory.encoded());
}

QString fixturePath(QTemporaryDir& tmp, int n) {
    const QByteArray folder = qgetenv("NORVEXA_BENCH_FIXTURES");
    const QString name = QStringLiteral("notes-%1.json").arg(n);
    return folder.isEmpty() ? tmp.filePath(name) : QDir(QString::fromLocal8Bit(folder)).filePath(name);
}

// Puts a freshly copied file on the disk, so that its pending writes are not
// charged to the next timed save.
void settle(const QString& path) {
    QFile f(path);
    if (f.open(QIODevice::ReadWrite))
        ::fsync(f.handle());
}

void BM_Add(benchmark::State& state) {
    const int n = int(state.range(0));
    QTemporaryDir tmp;
    const QString fixture = fixturePath(tmp, n);
    writeStore(fixture, n);
    const QString path = tmp.filePath(QStringLiteral("store/notes.json"));
    QDir().mkpath(tmp.filePath(QStringLiteral("store")));
    int i = n;
    for (auto _ : state) {
        // Every timed add() goes to a store of exactly n notes.
        state.PauseTiming();
        QFile::remove(path);
        QFile::copy(fixture, path);
        settle(path);
        auto store = std::make_unique<NotesStore>(path);
        const ReadingNote note = sampleNote(i);
        const ReadingContext context = sampleContext(i);
        state.ResumeTiming();
        store->add(note, context);
        ++i;
    }
    state.counters["fileMiB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_Add)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The encoding part of add(): building the file's text.
void BM_Encode(benchmark::State& state) {
    const int n = int(state.range(0));
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("notes.json"));
    writeStore(path, n);
    NotesStore store(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.encoded());
}
BENCHMARK(BM_Encode)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Load(benchmark::State& state) {
    const int n = int(state.range(0));
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("notes.json"));
    writeStore(path, n);
    for (auto _ : state) {
        NotesStore store(path);
        benchmark::DoNotOptimize(store.allNotes().size());
    }
}
BENCHMARK(BM_Load)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks<QCoreApplication>(argc, argv);
}
