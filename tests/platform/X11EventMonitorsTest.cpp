// Real input on a real X server: XTest presses reach the XInput2 raw-event
// monitors. Run under scripts/x11-session.sh.
#include "platform/x11/X11EventMonitors.h"
#include "platform/x11/X11Connection.h"

#include "XTestDriver.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>

using namespace norvexa::platform;
using norvexa::testing::XTestDriver;

namespace {

// The double-tap rule in its smallest form: Option alone twice within 0.36 s.
struct DoubleTapDetector {
    int fired = 0;
    std::optional<QElapsedTimer> lastTap;
    void handle(const InputEvent& e) {
        if ((e.modifierFlags & ModifierFlag::deviceIndependentMask) != ModifierFlag::option)
            return;
        if (lastTap && lastTap->elapsed() <= 360) {
            lastTap.reset();
            ++fired;
            return;
        }
        lastTap.emplace();
        lastTap->start();
    }
};

} // namespace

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
        DoubleTapDetector detector;
        const auto token = monitors->addGlobalMonitor(mask(EventType::flagsChanged),
                                                      [&](const InputEvent& e) { detector.handle(e); });
        QVERIFY(token != 0);
        if (withShift)
            driver.keyDown("Shift_L");
        // Press to press: the first press is held 40 ms, then the gap follows.
        driver.keyDown("Alt_L");
        settle(40);
        driver.keyUp("Alt_L");
        settle(gapMs - 40);
        driver.keyDown("Alt_L");
        settle(30);
        driver.keyUp("Alt_L");
        if (withShift)
            driver.keyUp("Shift_L");
        settle(150);
        monitors->removeMonitor(token);
        QCOMPARE(detector.fired, expected);
        QCOMPARE(monitors->currentFlags(), quint64(0));
    }

    void threeTapsFireOnce() {
        DoubleTapDetector detector;
        const auto token = monitors->addGlobalMonitor(mask(EventType::flagsChanged),
                                                      [&](const InputEvent& e) { detector.handle(e); });
        for (int i = 0; i < 3; ++i) {
            driver.tap("Alt_L");
            settle(60);
        }
        settle(100);
        monitors->removeMonitor(token);
        QCOMPARE(detector.fired, 1);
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
};

QTEST_MAIN(X11EventMonitorsTest)
#include "X11EventMonitorsTest.moc"
