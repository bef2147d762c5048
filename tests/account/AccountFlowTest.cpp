#include "account/AuthService.h"
#include "account/DataConnectHistory.h"
#include "account/GoogleOAuth.h"
#include "fakes/AwaitTask.h"
#include "fakes/FakeDataConnectBackend.h"
#include "fakes/FakeNotesStore.h"
#include "fakes/FakeSecretStore.h"
#include "fakes/FakeTokenService.h"
#include "fakes/LogCapture.h"
#include "fakes/RecordingUrlOpener.h"
#include "notes/NotesStore.h"
#include "notes/NotesSyncEngine.h"

#include <QTemporaryDir>

#include <QNetworkAccessManager>
#include <QtTest>

using namespace norvexa;

namespace {
// One installation: its secret store, its notes and the cloud side over them.
struct Installation {
    fakes::FakeSecretStore secrets;
    fakes::RecordingUrlOpener browser;
    fakes::FakeNotesStore store;
    AuthService auth;
    DataConnectHistory history;
    NotesSyncEngine engine;
    int pushesAndPulls = 0;

    explicit Installation(QNetworkAccessManager& network, const QMap<QString, QString>& saved = {})
        : secrets(withItems(saved))
        , auth(secrets, browser, network)
        , history(auth, network)
        , engine(store, history, auth) {
        // As the launch wires it: a completed sign-in pushes, then pulls.
        auth.onSignedIn = [this] {
            [](Installation* self) -> QCoro::Task<> {
                co_await self->engine.pushPending();
                co_await self->engine.pullAndMerge();
                ++self->pushesAndPulls;
            }(this);
        };
    }
    static fakes::FakeSecretStore withItems(const QMap<QString, QString>& items) {
        fakes::FakeSecretStore s;
        s.items = items;
        return s;
    }
};

ReadingNote note(const QString& text, const QStringList& questions) {
    ReadingNote n{QUuid::createUuid(), text, text + " (t)", text + " (e)", Instant{1.0}, {}};
    for (const QString& q : questions)
        n.followUps.append({QUuid::createUuid(), q, q + "?"});
    return n;
}
} // namespace

class AccountFlowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signInPushAndPullIntoAnotherInstallation() {
        fakes::FakeTokenService tokens;
        fakes::FakeDataConnectBackend backend;
        backend.userForToken = [&tokens](const QString& token) {
            return tokens.idTokens.contains(token) ? std::optional(tokens.idTokens.value(token))
                                                   : std::nullopt;
        };
        tokens.refreshTokens.insert("first-refresh", "alice");
        qputenv("FIREBASE_API_KEY", tokens.apiKey.toUtf8());
        qputenv("NORVEXA_TOKEN_SERVICE_URL", tokens.server.baseUrl().toUtf8());
        qputenv("NORVEXA_DATACONNECT_URL", backend.baseUrl().toUtf8());
        qputenv("NORVEXA_SITE_URL", "https://site.test");
        QNetworkAccessManager network;
        fakes::LogCapture log;

        Installation here(network);
        const ReadingNote first = note("Bonjour", {"why?", "how?"});
        const ReadingNote second = note("Merci", {"when?"});
        here.store.add(first, {});
        here.store.add(second, {});
        fakes::awaitTask(here.engine.pushPending()); // signed out: nothing goes
        QCOMPARE(backend.served, 0);

        here.browser.onOpen = [](const QUrl&) {
            QTimer::singleShot(0, [] {
                GoogleOAuth::dispatchOpenedUrls(
                    {"norvexa://auth?refreshToken=first-refresh&uid=alice&email=alice%40example.com"});
            });
        };
        fakes::awaitTask(here.auth.signInWithGoogle());
        QTRY_COMPARE(here.pushesAndPulls, 1);
        QVERIFY(here.store.pendingSync().isEmpty());
        // A second push sends nothing again.
        const int served = backend.served;
        fakes::awaitTask(here.engine.pushPending());
        QCOMPARE(backend.served, served);

        const auto& held = backend.notes.value("alice");
        QCOMPARE(held.size(), 2);
        QCOMPARE(held[0].id, first.id.toString(QUuid::WithoutBraces));
        QCOMPARE(held[0].followUps.size(), 2);
        QCOMPARE(held[0].followUps[1].question, QString("how?"));
        QCOMPARE(held[1].followUps.size(), 1);

        // Another installation restores its saved sign-in from its own store.
        tokens.refreshTokens.insert("other-refresh", "alice");
        Installation there(network, {{"refreshToken", "other-refresh"}, {"uid", "alice"}, {"email", ""}});
        fakes::awaitTask(there.engine.pullAndMerge());
        QCOMPARE(there.store.entries.size(), 2);
        const ReadingNote& pulled = there.store.find(first.id)->note;
        QCOMPARE(pulled.sourceText, first.sourceText);
        QCOMPARE(pulled.translation, first.translation);
        QCOMPARE(pulled.followUps.size(), 2);
        QCOMPARE(pulled.followUps[0].answer, QString("why??"));
        fakes::awaitTask(there.engine.pushPending());
        QCOMPARE(backend.notes.value("alice").size(), 2); // each note exactly once
        QCOMPARE(backend.notes.value("alice")[0].followUps.size(), 2);

        for (const QString secret : {"first-refresh", "other-refresh", "refresh-alice", "id-alice",
                                     "test-api-key", "Bonjour", "why?"})
            QVERIFY2(!log.mentions(secret), qPrintable(secret));
    }

    // The same road over the real notes file on both sides.
    void overTheNotesFile() {
        fakes::FakeTokenService tokens;
        fakes::FakeDataConnectBackend backend;
        backend.userForToken = [&tokens](const QString& token) {
            return tokens.idTokens.contains(token) ? std::optional(tokens.idTokens.value(token))
                                                   : std::nullopt;
        };
        tokens.refreshTokens.insert("r-here", "bob");
        tokens.refreshTokens.insert("r-there", "bob");
        qputenv("FIREBASE_API_KEY", tokens.apiKey.toUtf8());
        qputenv("NORVEXA_TOKEN_SERVICE_URL", tokens.server.baseUrl().toUtf8());
        qputenv("NORVEXA_DATACONNECT_URL", backend.baseUrl().toUtf8());
        QNetworkAccessManager network;
        QTemporaryDir dir;
        fakes::RecordingUrlOpener browser;

        fakes::FakeSecretStore hereSecrets, thereSecrets;
        hereSecrets.items = {{"refreshToken", "r-here"}, {"uid", "bob"}, {"email", "b@x.com"}};
        thereSecrets.items = {{"refreshToken", "r-there"}, {"uid", "bob"}, {"email", "b@x.com"}};
        NotesStore hereStore(dir.filePath("here/notes.json")), thereStore(dir.filePath("there/notes.json"));
        AuthService hereAuth(hereSecrets, browser, network), thereAuth(thereSecrets, browser, network);
        DataConnectHistory hereHistory(hereAuth, network), thereHistory(thereAuth, network);
        NotesSyncEngine here(hereStore, hereHistory, hereAuth), there(thereStore, thereHistory, thereAuth);

        const ReadingContext page{"web-url:https://example.com/a", "example.com",
                                  ReadingContextSource::webURL};
        ReadingNote n = note("Danke", {"formal?"});
        hereStore.add(n, page);
        hereStore.add(note("Bitte", {}), page);
        fakes::awaitTask(here.pushPending());
        n.followUps.append({QUuid::createUuid(), "plural?", "no"});
        hereStore.update(n, page);
        fakes::awaitTask(here.pushPending());
        QVERIFY(hereStore.pendingSync().isEmpty());

        fakes::awaitTask(there.pullAndMerge());
        fakes::awaitTask(there.pushPending());
        QCOMPARE(thereStore.allNotes().size(), 2);
        QVERIFY(thereStore.pendingSync().isEmpty());
        const auto& held = backend.notes.value("bob");
        QCOMPARE(held.size(), 2);
        const auto it = std::find_if(held.begin(), held.end(),
                                     [&n](const auto& h) { return h.sourceText == n.sourceText; });
        QVERIFY(it != held.end());
        QCOMPARE(it->followUps.size(), 2);
        QCOMPARE(it->followUps[1].question, QString("plural?"));
    }
};

QTEST_GUILESS_MAIN(AccountFlowTest)
#include "AccountFlowTest.moc"
