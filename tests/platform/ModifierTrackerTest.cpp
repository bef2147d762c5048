#include "platform/x11/ModifierTracker.h"
#include "platform/EventMonitors.h"
#include "platform/x11/KeyCodeMap.h"

#include <QTest>

using namespace norvexa::platform;
using norvexa::platform::x11::ModifierTracker;

namespace {
constexpr quint32 altL = 0xffe9, altR = 0xffea, shiftL = 0xffe1, controlR = 0xffe4, superL = 0xffeb,
                  capsLock = 0xffe5, numLock = 0xff7f, altGr = 0xfe03, letterA = 'a';
}

class ModifierTrackerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each step: +keycode/keysym press or -keycode release; expected flags after
    // it and whether a flags-changed event is reported.
    void sequences_data() {
        QTest::addColumn<QList<int>>("codes"); // >0 press, <0 release
        QTest::addColumn<QList<quint32>>("syms");
        QTest::addColumn<QList<quint64>>("flags");
        QTest::addColumn<QList<bool>>("changed");

        QTest::newRow("alt press and release")
            << QList<int>{64, -64} << QList<quint32>{altL, altL} << QList<quint64>{ModifierFlag::option, 0}
            << QList<bool>{true, true};
        QTest::newRow("auto-repeat is dropped")
            << QList<int>{64, 64, 64, -64} << QList<quint32>{altL, altL, altL, altL}
            << QList<quint64>{ModifierFlag::option, ModifierFlag::option, ModifierFlag::option, 0}
            << QList<bool>{true, false, false, true};
        QTest::newRow("duplicate release (xdotool) is dropped")
            << QList<int>{64, -64, -64} << QList<quint32>{altL, altL, altL}
            << QList<quint64>{ModifierFlag::option, 0, 0} << QList<bool>{true, true, false};
        QTest::newRow("right alt is option too")
            << QList<int>{108, -108} << QList<quint32>{altR, altR} << QList<quint64>{ModifierFlag::option, 0}
            << QList<bool>{true, true};
        QTest::newRow("shift then alt")
            << QList<int>{50, 64, -64, -50} << QList<quint32>{shiftL, altL, altL, shiftL}
            << QList<quint64>{ModifierFlag::shift, ModifierFlag::shift | ModifierFlag::option,
                              ModifierFlag::shift, 0}
            << QList<bool>{true, true, true, true};
        QTest::newRow("control and super")
            << QList<int>{105, 133, -133, -105} << QList<quint32>{controlR, superL, superL, controlR}
            << QList<quint64>{ModifierFlag::control, ModifierFlag::control | ModifierFlag::command,
                              ModifierFlag::control, 0}
            << QList<bool>{true, true, true, true};
        QTest::newRow("caps lock toggles on press")
            << QList<int>{66, -66, 64, -64, 66, -66}
            << QList<quint32>{capsLock, capsLock, altL, altL, capsLock, capsLock}
            << QList<quint64>{ModifierFlag::capsLock,
                              ModifierFlag::capsLock,
                              ModifierFlag::capsLock | ModifierFlag::option,
                              ModifierFlag::capsLock,
                              0,
                              0}
            << QList<bool>{true, false, true, true, true, false};
        QTest::newRow("num lock, AltGr and letters are no flags")
            << QList<int>{77, 92, 38, -38, -92, -77}
            << QList<quint32>{numLock, altGr, letterA, letterA, altGr, numLock}
            << QList<quint64>{0, 0, 0, 0, 0, 0} << QList<bool>{false, false, false, false, false, false};
    }
    void sequences() {
        QFETCH(QList<int>, codes);
        QFETCH(QList<quint32>, syms);
        QFETCH(QList<quint64>, flags);
        QFETCH(QList<bool>, changed);
        ModifierTracker tracker;
        for (int i = 0; i < codes.size(); ++i) {
            const auto outcome = codes[i] > 0 ? tracker.press(quint32(codes[i]), syms[i])
                                              : tracker.release(quint32(-codes[i]));
            QCOMPARE(tracker.flags(), flags[i]);
            QCOMPARE(outcome.flagsChanged, changed[i]);
        }
    }

    void repeatedLetterIsNotAccepted() {
        ModifierTracker tracker;
        QVERIFY(tracker.press(38, letterA).accepted);
        QVERIFY(!tracker.press(38, letterA).accepted);
        QVERIFY(tracker.release(38).accepted);
        QVERIFY(!tracker.release(38).accepted);
    }

    void keyCodes_data() {
        QTest::addColumn<quint32>("keysym");
        QTest::addColumn<int>("code");
        QTest::newRow("Escape") << quint32(0xff1b) << 53;
        QTest::newRow("Return") << quint32(0xff0d) << 36;
        QTest::newRow("c") << quint32('c') << 8;
        QTest::newRow("C upper case") << quint32('C') << 8;
        QTest::newRow("unnamed key") << quint32(0xffbe) << -1;
    }
    void keyCodes() {
        QFETCH(quint32, keysym);
        QFETCH(int, code);
        QCOMPARE(norvexa::platform::x11::systemKeyCode(keysym), code);
    }
};

QTEST_GUILESS_MAIN(ModifierTrackerTest)
#include "ModifierTrackerTest.moc"
