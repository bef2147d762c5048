#include "reading/TriggerManager.h"

#include "fakes/FakeEventMonitors.h"

#include <QCoreApplication>
#include <QtTest>

using namespace norvexa;
using namespace std::chrono_literals;
namespace flag = platform::ModifierFlag;

namespace {
struct Tap {
    quint64 flags;
    int atMs;
};
using Taps = QList<Tap>;

platform::InputEvent flagsEvent(quint64 flags) {
    return platform::InputEvent{platform::EventType::flagsChanged, flags, -1, {}};
}

void runQueued() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}
} // namespace

Q_DECLARE_METATYPE(Taps)

class TriggerManagerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row: the flags-changed events with their times, and the indices of
    // the events on which the gesture fires.
    void detector_data() {
        QTest::addColumn<Taps>("taps");
        QTest::addColumn<QList<int>>("firesOn");
        const quint64 alt = flag::option;
        QTest::newRow("0.30 s apart") << Taps{{alt, 0}, {0, 80}, {alt, 300}} << QList<int>{2};
        QTest::newRow("0.36 s apart, inclusive") << Taps{{alt, 1000}, {alt, 1360}} << QList<int>{1};
        QTest::newRow("0.37 s apart: second press is remembered")
            << Taps{{alt, 0}, {alt, 370}, {alt, 700}} << QList<int>{2};
        QTest::newRow("long hold does not matter, press to press")
            << Taps{{alt, 0}, {0, 350}, {alt, 360}} << QList<int>{2};
        QTest::newRow("three presses fire once, third starts a new pair")
            << Taps{{alt, 0}, {alt, 100}, {alt, 200}, {alt, 300}} << QList<int>{1, 3};
        QTest::newRow("Option with Shift ignored, remembered press kept")
            << Taps{{alt, 0}, {alt | flag::shift, 100}, {alt, 200}} << QList<int>{2};
        QTest::newRow("Option with Control or Command ignored")
            << Taps{{alt | flag::control, 0}, {alt | flag::command, 100}, {alt, 200}} << QList<int>{};
        QTest::newRow("Caps Lock blocks the gesture")
            << Taps{{alt | flag::capsLock, 0}, {alt | flag::capsLock, 100}} << QList<int>{};
        QTest::newRow("function-key and numeric-pad bits ignored")
            << Taps{{alt | 0x800000, 0}, {alt | 0x200000, 100}} << QList<int>{};
        QTest::newRow("device-dependent low bits do not count")
            << Taps{{alt | 0x20, 0}, {alt | 0x40, 100}} << QList<int>{1};
        QTest::newRow("clock going backwards counts as within")
            << Taps{{alt, 5000}, {alt, 4000}} << QList<int>{1};
        QTest::newRow("Shift alone never fires")
            << Taps{{flag::shift, 0}, {flag::shift, 100}} << QList<int>{};
    }
    void detector() {
        QFETCH(Taps, taps);
        QFETCH(QList<int>, firesOn);
        std::chrono::steady_clock::time_point now{};
        fakes::FakeEventMonitors monitors;
        TriggerManager trigger(monitors, [&] { return now; });
        int index = -1;
        QList<int> fired;
        trigger.setOnDoubleTapOption([&] { fired.append(index); });
        trigger.start();
        for (const Tap& tap : taps) {
            ++index;
            now = std::chrono::steady_clock::time_point(std::chrono::milliseconds(tap.atMs));
            monitors.sendGlobal(flagsEvent(tap.flags));
            runQueued();
        }
        QCOMPARE(fired, firesOn);
    }

    void monitorsAreInstalledOnceAndEventsAreQueued() {
        std::chrono::steady_clock::time_point now{};
        fakes::FakeEventMonitors monitors;
        int fired = 0;
        {
            TriggerManager trigger(monitors, [&] { return now; });
            trigger.setOnDoubleTapOption([&] { ++fired; });
            trigger.start();
            trigger.start();
            QCOMPARE(monitors.count(true), 1);
            QCOMPARE(monitors.count(false), 1);
            for (const auto& m : monitors.monitors)
                QCOMPARE(m.events, platform::mask(platform::EventType::flagsChanged));

            // A press through the local monitor, then start() again forgets it.
            QCOMPARE(monitors.sendLocal(flagsEvent(flag::option)), false); // never swallowed
            runQueued();
            trigger.start();
            monitors.sendGlobal(flagsEvent(flag::option));
            runQueued();
            QCOMPARE(fired, 0);

            // Local and global presses pair alike; nothing happens before the event loop turns.
            monitors.sendLocal(flagsEvent(flag::option));
            QCOMPARE(fired, 0);
            runQueued();
            QCOMPARE(fired, 1);

            // Queued events of a trigger that is gone are dropped.
            monitors.sendGlobal(flagsEvent(flag::option));
            monitors.sendGlobal(flagsEvent(flag::option));
        }
        QCOMPARE(monitors.monitors.size(), 0);
        runQueued();
        QCOMPARE(fired, 1);
    }

    void stopRemovesMonitorsAndForgetsPress() {
        std::chrono::steady_clock::time_point now{};
        fakes::FakeEventMonitors monitors;
        TriggerManager trigger(monitors, [&] { return now; });
        int fired = 0;
        trigger.setOnDoubleTapOption([&] { ++fired; });
        trigger.start();
        trigger.handleFlagsChanged(flag::option);
        trigger.stop();
        QVERIFY(!trigger.isWatching());
        QCOMPARE(monitors.monitors.size(), 0);
        trigger.start();
        trigger.handleFlagsChanged(flag::option);
        QCOMPARE(fired, 0);
        trigger.handleFlagsChanged(flag::option);
        QCOMPARE(fired, 1);
    }
};

QTEST_GUILESS_MAIN(TriggerManagerTest)
#include "TriggerManagerTest.moc"
