#include "app/PermissionManager.h"

#include "fakes/FakeWorkspace.h"

#include <QPointer>
#include <QTest>

using namespace norvexa;

class PermissionManagerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reportsEachChangeOnce() {
        fakes::FakeAccessibilityTrust trust;
        PermissionManager manager(trust);
        QVERIFY(manager.isTrusted());
        QList<bool> changes;
        manager.onChange = [&](bool t) { changes.append(t); };
        manager.refresh();
        trust.trusted = false;
        manager.refresh();
        manager.refresh();
        trust.trusted = true;
        manager.refresh();
        QCOMPARE(changes, (QList<bool>{false, true}));
    }

    void ownerSettingStateFirstSuppressesTheCallback() {
        fakes::FakeAccessibilityTrust trust;
        PermissionManager manager(trust);
        int calls = 0;
        manager.onChange = [&](bool) { ++calls; };
        trust.trusted = false;
        manager.setTrusted(false);
        manager.refresh();
        QCOMPARE(calls, 0);
    }

    void triggersRecheck() {
        fakes::FakeAccessibilityTrust trust;
        PermissionManager manager(trust);
        QList<bool> changes;
        manager.onChange = [&](bool t) { changes.append(t); };
        manager.startMonitoring();
        QVERIFY(trust.notify);

        // The system notification: looked at again after 0.5 s, not before.
        trust.trusted = false;
        trust.notify();
        QTest::qWait(300);
        QVERIFY(changes.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(changes, QList<bool>{false}, 1000);

        // Application activation.
        trust.trusted = true;
        manager.applicationDidBecomeActive();
        QTRY_COMPARE_WITH_TIMEOUT(changes, (QList<bool>{false, true}), 500);

        // The 3 s poll.
        trust.trusted = false;
        QTRY_COMPARE_WITH_TIMEOUT(changes, (QList<bool>{false, true, false}), 3500);
    }

    void notificationAfterManagerIsGoneDoesNothing() {
        fakes::FakeAccessibilityTrust trust;
        auto* manager = new PermissionManager(trust);
        manager->startMonitoring();
        int calls = 0;
        manager->onChange = [&](bool) { ++calls; };
        trust.trusted = false;
        trust.notify();
        delete manager;
        QTest::qWait(700);
        trust.notify();
        QCOMPARE(calls, 0);
    }

    void opensSettingsThroughTrust() {
        fakes::FakeAccessibilityTrust trust;
        PermissionManager manager(trust);
        manager.openAccessibilitySettings();
        QCOMPARE(trust.settingsOpened, 1);
    }
};

QTEST_GUILESS_MAIN(PermissionManagerTest)
#include "PermissionManagerTest.moc"
