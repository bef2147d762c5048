#include "account/KeychainStore.h"
#include "fakes/AwaitTask.h"

#include <QtTest>

#include <qt6keychain/keychain.h>

using namespace norvexa;

// Against the session's real Secret Service (gnome-keyring, unlocked with a
// throwaway password by scripts/x11-session.sh).
class KeychainStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs a D-Bus session with a Secret Service (run inside scripts/x11-session.sh)");
    }

    void itemLifecycle() {
        KeychainStore store(
            QStringLiteral("app.norvexa.test-%1.auth").arg(QCoreApplication::applicationPid()));
        QCOMPARE(fakes::awaitTask(store.get("never-written")), std::nullopt);

        fakes::awaitTask(store.set("first", "refreshToken"));
        fakes::awaitTask(store.set(u"second 秘密 +&="_qs, "refreshToken"));
        QCOMPARE(fakes::awaitTask(store.get("refreshToken")), std::optional<QString>(u"second 秘密 +&="_qs));

        fakes::awaitTask(store.set("", "email"));
        QCOMPARE(fakes::awaitTask(store.get("email")), std::optional<QString>(""));

        fakes::awaitTask(store.remove("refreshToken"));
        QCOMPARE(fakes::awaitTask(store.get("refreshToken")), std::nullopt);
        fakes::awaitTask(store.remove("refreshToken")); // no item: nothing happens
        fakes::awaitTask(store.remove("email"));
        QCOMPARE(fakes::awaitTask(store.get("email")), std::nullopt);
    }

    // An item that another program stored as bytes that are not UTF-8 reads as absent.
    void itemThatIsNotTextIsAbsent() {
        const QString service =
            QStringLiteral("app.norvexa.test-bytes-%1.auth").arg(QCoreApplication::applicationPid());
        auto* job = new QKeychain::WritePasswordJob(service);
        job->setInsecureFallback(false);
        job->setKey("uid");
        job->setBinaryData(QByteArray("\xff\xfe\x80", 3));
        QSignalSpy finished(job, &QKeychain::Job::finished);
        job->start();
        QVERIFY(finished.wait(5000));
        QCOMPARE(job->error(), QKeychain::NoError);

        KeychainStore store(service);
        QCOMPARE(fakes::awaitTask(store.get("uid")), std::nullopt);
        fakes::awaitTask(store.remove("uid"));
    }

    void servicesAreSeparate() {
        KeychainStore a(QStringLiteral("app.norvexa.test-a-%1.auth").arg(QCoreApplication::applicationPid()));
        KeychainStore b(QStringLiteral("app.norvexa.test-b-%1.auth").arg(QCoreApplication::applicationPid()));
        fakes::awaitTask(a.set("in a", "uid"));
        QCOMPARE(fakes::awaitTask(b.get("uid")), std::nullopt);
        fakes::awaitTask(a.remove("uid"));
    }
};

QTEST_GUILESS_MAIN(KeychainStoreTest)
#include "KeychainStoreTest.moc"
