// Real input on a real X server: XTest presses reach the XInput2 raw-event
// monitors. Run under scripts/x11-session.sh.
#include "platform/x11/X11EventMonitors.h"
#include "platform/x11/X11Connection.h"
#include "reading/TriggerManager.h"

#include "XTestDriver.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

using namespace norvexa::platform;
using norvexa::testing::XTestDriver;

class X11EventMonitorsTest : public QObject {
    Q_OBJECT
private:
    x11::X11Connection* connection = nullptr;
    x11::X11EventMonitors* monitors = nullptr;
    XTestDriver driver;

    // Lets the raw events of everything sent so far arrive.
    void settle(int ms = 80) {
        driver.sync();
        QTest::qWait(ms);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(driver.isOpen(), "needs an X display (run under scripts/x11-session.sh)");
        connection = new x11::X11Connection(this);
        QVERIFY(connection->isOpen());
        QVERIFY(connection->hasXInput22());
        monitors = new x11::X11EventMonitors(*connection, this);
    }

    void doubleTap_data() {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<bool>("withShift");
        QTest::addColumn<int>("expected");
        QTest::newRow("two taps 0.1 s apart fire once") << 100 << false << 1;
        QTest::newRow("taps 0.37 s apart do not fire") << 370 << false << 0;
        QTest::newRow("alt with shift does not fire") << 100 << true << 0;
    }
    void doubleTap() {
        QFETCH(int, gapMs);
        QFETCH(bool, withShift);
        QFETCH(int, expected);
        // The trigger's clock, read when it handles a press of Alt alone.
        QList<std::chrono::steady_clock::time_point> handled;
        norvexa::TriggerManager trigger(*monitors, [&] {
            handled.append(std::chrono::steady_clock::now());
            return handled.last();
        });
        int fired = 0;
        trigger.setOnDoubleTapOption([&] { ++fired; });
        trigger.start();
        if (withShift)
            driver.keyDown("Shift_L");
        // Press to press: the first press is held 40 ms, then the gap follows.
        const auto sent = std::chrono::steady_clock::now();
        driver.keyDown("Alt_L");
        settle(40);
        driver.keyUp("Alt_L");
        // The gap counts from when the trigger handled the first press, so a
        // late delivery of it cannot shorten the gap the trigger measures.
        if (!withShift)
            QTRY_COMPARE(handled.size(), qsizetype(1));
        const auto second = (handled.isEmpty() ? sent : handled.first()) + std::chrono::milliseconds(gapMs);
        QTest::qWait(int(qMax<qint64>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                             second - std::chrono::steady_clock::now())
                                             .count())));
        driver.keyDown("Alt_L");
        settle(30);
        driver.keyUp("Alt_L");
        if (withShift)
            driver.keyUp("Shift_L");
        settle(150);
        trigger.stop();
        QCOMPARE(fired, expected);
        QCOMPARE(monitors->currentFlags(), quint64(0));
    }

    void threeTapsFireOnce() {
        norvexa::TriggerManager trigger(*monitors);
        int fired = 0;
        trigger.setOnDoubleTapOption([&] { ++fired; });
        trigger.start();
        for (int i = 0; i < 3; ++i) {
            driver.tap("Alt_L");
            settle(60);
        }
        settle(100);
        trigger.stop();
        QCOMPARE(fired, 1);
    }

    void keysButtonsAndMotion() {
        QList<InputEvent> seen;
        const auto token = monitors->addGlobalMonitor(EventType::keyDown | EventType::leftMouseDown |
                                                          EventType::rightMouseDown | EventType::scrollWheel |
                                                          EventType::mouseMoved | EventType::leftMouseUp,
                                                      [&](const InputEvent& e) { seen.append(e); });
        driver.moveTo(100, 200);
        settle();
        driver.moveTo(300, 250);
        settle();
        driver.tap("Escape");
        driver.click(1);
        driver.click(3);
        driver.click(4);
        settle(150);
        monitors->removeMonitor(token);
        driver.tap("Escape"); // closes the window manager's desktop menu the right click opened
        settle();

        auto find = [&](EventType type) -> std::optional<InputEvent> {
            for (const auto& e : seen)
                if (e.type == type)
                    return e;
            return std::nullopt;
        };
        const auto escape = find(EventType::keyDown);
        QVERIFY(escape);
        QCOMPARE(escape->keyCode, KeyCode::escape);
        QVERIFY(find(EventType::mouseMoved));
        const auto left = find(EventType::leftMouseDown);
        QVERIFY(left);
        // Bottom-left origin: a pointer at y = 250 of a 900-high screen is at 650.
        const int height = QGuiApplication::primaryScreen()->geometry().height();
        QCOMPARE(left->location, QPointF(300, height - 250));
        QVERIFY(find(EventType::leftMouseUp));
        QVERIFY(find(EventType::rightMouseDown));
        QVERIFY(find(EventType::scrollWheel));
        int downs = 0;
        for (const auto& e : seen)
            downs += e.type == EventType::leftMouseDown;
        QCOMPARE(downs, 1); // master devices only: no doubled events
    }

    // Input that reaches our own window goes to the local monitors only.
    void ourWindowGoesToLocalMonitors() {
        QWindow window;
        window.setGeometry(200, 200, 300, 200);
        window.show();
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QList<InputEvent> global, local;
        const EventMask events = EventType::leftMouseDown | EventType::keyDown | EventType::flagsChanged;
        const auto g = monitors->addGlobalMonitor(events, [&](const InputEvent& e) { global.append(e); });
        const auto l = monitors->addLocalMonitor(events, [&](const InputEvent& e) {
            local.append(e);
            return false;
        });
        const QPoint inside = window.geometry().center();
        driver.moveTo(inside.x(), inside.y());
        settle();
        driver.click(1);
        driver.tap("Escape");
        driver.tap("Alt_L");
        settle(200);
        monitors->removeMonitor(g);
        monitors->removeMonitor(l);
        QVERIFY(global.isEmpty());
        QList<EventType> types;
        for (const auto& e : local)
            types.append(e.type);
        QVERIFY(types.contains(EventType::leftMouseDown));
        QVERIFY(types.contains(EventType::flagsChanged));
        const auto key = std::find_if(local.begin(), local.end(),
                                      [](const auto& e) { return e.type == EventType::keyDown; });
        QVERIFY(key != local.end());
        QCOMPARE(key->keyCode, KeyCode::escape);
    }
};

QTEST_MAIN(X11EventMonitorsTest)
#include "X11EventMonitorsTest.moc"
