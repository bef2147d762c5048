#include "notes/NotesSyncEngine.h"
#include "fakes/AwaitTask.h"
#include "fakes/FakeAccountSession.h"
#include "fakes/FakeNotesBackend.h"
#include "fakes/FakeNotesStore.h"

#include <QSignalSpy>
#include <QtTest>

using namespace norvexa;

namespace {
ReadingNote note(const QString& text, int followUps) {
    ReadingNote n{QUuid::createUuid(), text, "t", "e", Instant{double(text.size())}, {}};
    for (int i = 1; i <= followUps; ++i)
        n.followUps.append({QUuid::createUuid(), QStringLiteral("q%1").arg(i), QStringLiteral("a%1").arg(i)});
    return n;
}

struct Rig {
    fakes::FakeNotesStore store;
    fakes::FakeNotesBackend backend;
    fakes::FakeAccountSession auth;
    NotesSyncEngine engine{store, backend, auth};
};
} // namespace

class NotesSyncEngineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signedOutDoesNothing() {
        Rig rig;
        rig.auth.signedIn = false;
        rig.store.addWithState(note("a", 1), {});
        rig.backend.listAnswer = {note("b", 0)};
        fakes::awaitTask(rig.engine.pushPending());
        fakes::awaitTask(rig.engine.pullAndMerge());
        QVERIFY(rig.backend.calls.isEmpty());
        QVERIFY(rig.store.markSyncedCalls.isEmpty());
        QCOMPARE(rig.store.mergeCalls, 0);
        QVERIFY(!rig.engine.isPushing());
        QVERIFY(!rig.engine.isPushQueued());
    }

    // One note per row: its recorded state, what the backend answers, and what is recorded after.
    void pushOutcomes_data() {
        QTest::addColumn<bool>("created");
        QTest::addColumn<int>("synced");
        QTest::addColumn<int>("followUps");
        QTest::addColumn<bool>("createSucceeds");
        QTest::addColumn<int>("failsAt"); // index of the first refused follow-up; -1: none
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("recorded"); // -1: nothing recorded
        QTest::newRow("creation fails") << false << 0 << 2 << false << -1 << QStringList{"create n"} << -1;
        QTest::newRow("new, no follow-ups") << false << 0 << 0 << true << -1 << QStringList{"create n"} << 0;
        QTest::newRow("new, two follow-ups")
            << false << 0 << 2 << true << -1 << QStringList{"create n", "followUps q1,q2"} << 2;
        QTest::newRow("new, follow-ups refused")
            << false << 0 << 2 << true << 0 << QStringList{"create n", "followUps q1,q2"} << 0;
        QTest::newRow("created, one of three sent")
            << true << 1 << 3 << true << -1 << QStringList{"followUps q2,q3"} << 3;
        QTest::newRow("created, upload refused")
            << true << 1 << 3 << true << 0 << QStringList{"followUps q2,q3"} << 1;
        // The backend keeps what it took before the refusal: those are not sent again.
        QTest::newRow("created, refused part-way")
            << true << 1 << 3 << true << 1 << QStringList{"followUps q2,q3"} << 2;
        QTest::newRow("new, refused part-way")
            << false << 0 << 3 << true << 2 << QStringList{"create n", "followUps q1,q2,q3"} << 2;
        QTest::newRow("negative count sends all")
            << true << -4 << 2 << true << -1 << QStringList{"followUps q1,q2"} << 2;
    }
    void pushOutcomes() {
        QFETCH(bool, created);
        QFETCH(int, synced);
        QFETCH(int, followUps);
        QFETCH(bool, createSucceeds);
        QFETCH(int, failsAt);
        QFETCH(QStringList, calls);
        QFETCH(int, recorded);
        Rig rig;
        const ReadingNote n = note("n", followUps);
        rig.store.addWithState(n, {created, synced});
        rig.backend.createAnswers.insert(n.id, createSucceeds);
        if (failsAt >= 0)
            rig.backend.followUpFailsAt.insert(n.id, failsAt);
        fakes::awaitTask(rig.engine.pushPending());
        QCOMPARE(rig.backend.calls, calls);
        if (recorded < 0) {
            QVERIFY(rig.store.markSyncedCalls.isEmpty());
            QCOMPARE(*rig.store.stateOf(n.id), (NoteSyncState{created, synced}));
        } else {
            QCOMPARE(rig.store.markSyncedCalls, (QList<QPair<QUuid, qint64>>{{n.id, recorded}}));
        }
    }

    void failedNoteDoesNotStopThePush() {
        Rig rig;
        const ReadingNote first = note("first", 1), second = note("second", 1);
        rig.store.addWithState(first, {});
        rig.store.addWithState(second, {});
        rig.backend.createAnswers.insert(first.id, false);
        fakes::awaitTask(rig.engine.pushPending());
        QCOMPARE(rig.backend.calls, (QStringList{"create first", "create second", "followUps q1"}));
        QCOMPARE(*rig.store.stateOf(first.id), NoteSyncState{});
        QCOMPARE(*rig.store.stateOf(second.id), (NoteSyncState{true, 1}));
    }

    void pushesDuringAPushGiveOneRerun() {
        Rig rig;
        rig.store.addWithState(note("a", 0), {});
        rig.backend.held = true;
        QSignalSpy finished(&rig.engine, &NotesSyncEngine::pushFinished);
        auto first = rig.engine.pushPending();
        QTRY_COMPARE(rig.backend.waiting, 1);
        for (int i = 0; i < 3; ++i) {
            auto t = rig.engine.pushPending();
            QVERIFY(t.isReady()); // only queued: the caller does not wait
        }
        QVERIFY(rig.engine.isPushQueued());
        rig.store.addWithState(note("later", 0), {}); // not part of the running push
        rig.backend.held = false;
        rig.backend.open();
        QTRY_COMPARE(finished.size(), 2);
        QTest::qWait(20);
        QCOMPARE(finished.size(), 2);
        QCOMPARE(rig.backend.calls, (QStringList{"create a", "create later"}));
        QVERIFY(!rig.engine.isPushing());
        QVERIFY(!rig.engine.isPushQueued());
    }

    void emptyPushStillRunsTheQueuedOne() {
        Rig rig;
        rig.backend.held = true;
        QSignalSpy finished(&rig.engine, &NotesSyncEngine::pushFinished);
        // Nothing pending: the push ends at once, before a second request can queue.
        fakes::awaitTask(rig.engine.pushPending());
        QCOMPARE(finished.size(), 1);
        QVERIFY(rig.store.markSyncedCalls.isEmpty());

        // With a pending note held at the backend, a queued re-run finds nothing left.
        rig.store.addWithState(note("a", 0), {});
        auto running = rig.engine.pushPending();
        QTRY_COMPARE(rig.backend.waiting, 1);
        auto queued = rig.engine.pushPending();
        rig.backend.open();
        QTRY_COMPARE(finished.size(), 3);
        QCOMPARE(rig.backend.calls, QStringList{"create a"});
    }

    // The push sends the copy it took: follow-ups added meanwhile stay pending.
    void pushWorksFromItsSnapshot() {
        Rig rig;
        ReadingNote n = note("n", 1);
        rig.store.addWithState(n, {});
        rig.backend.held = true;
        auto push = rig.engine.pushPending();
        QTRY_COMPARE(rig.backend.waiting, 1);
        n.followUps.append({QUuid::createUuid(), "q2", "a2"});
        rig.store.update(n, rig.store.entries[0].context);
        rig.backend.open();
        rig.backend.held = false;
        QTRY_VERIFY(push.isReady());
        QCOMPARE(*rig.store.stateOf(n.id), (NoteSyncState{true, 1}));
        QCOMPARE(rig.store.pendingSync().size(), 1);
        fakes::awaitTask(rig.engine.pushPending());
        QCOMPARE(rig.backend.calls.last(), QString("followUps q2"));
        QVERIFY(rig.store.pendingSync().isEmpty());
    }

    // Launch: nothing reads the sign-in before it has been read back.
    void waitsForTheRestoredSignIn() {
        Rig rig;
        rig.auth.isRestored = false;
        rig.auth.signedIn = false;
        rig.store.addWithState(note("a", 0), {});
        auto push = rig.engine.pushPending();
        auto pull = rig.engine.pullAndMerge();
        QTest::qWait(10);
        QVERIFY(!push.isReady());
        rig.auth.signedIn = true;
        rig.auth.finishRestore();
        QTRY_VERIFY(push.isReady() && pull.isReady());
        QCOMPARE(rig.backend.calls, (QStringList{"create a", "list"}));
    }

    void pullMerges_data() {
        QTest::addColumn<int>("listed");
        QTest::newRow("empty list") << 0;
        QTest::newRow("two notes") << 2;
    }
    void pullMerges() {
        QFETCH(int, listed);
        Rig rig;
        for (int i = 0; i < listed; ++i)
            rig.backend.listAnswer.append(note(QString::number(i), 1));
        fakes::awaitTask(rig.engine.pullAndMerge());
        QCOMPARE(rig.store.mergeCalls, listed ? 1 : 0);
        QCOMPARE(rig.store.changeNotifications, listed ? 1 : 0);
        QCOMPARE(rig.store.entries.size(), listed);
    }
};

QTEST_GUILESS_MAIN(NotesSyncEngineTest)
#include "NotesSyncEngineTest.moc"
