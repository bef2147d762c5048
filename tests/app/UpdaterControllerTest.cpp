#include "app/UpdaterController.h"
#include "app/UpdaterManager.h"
#include "fakes/FakeHttpServer.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>

using namespace norvexa;
using Kind = UpdateCheckOutcome::Kind;

Q_DECLARE_METATYPE(norvexa::UpdateCheckOutcome::Kind)

class UpdaterControllerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void evaluateFeed_data() {
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("page");
        const auto row = [](const char* name, const QByteArray& feed, Kind kind, const char* page = "") {
            QTest::newRow(name) << feed << kind << QString::fromUtf8(page);
        };
        const QByteArray page = "\"page\": \"https://example.com/releases/1.4\"";
        const char* pageText = "https://example.com/releases/1.4";
        row("newer", "{\"version\": \"1.4.0\", " + page + "}", Kind::updateAvailable, pageText);
        row("newer, shorter form", "{\"version\": \"1.4\", " + page + "}", Kind::updateAvailable, pageText);
        row("numeric compare, not text", "{\"version\": \"1.10.0\", " + page + "}", Kind::updateAvailable,
            pageText);
        row("same", "{\"version\": \"1.3.2\", " + page + "}", Kind::upToDate);
        row("same, padded", R"({"version": "1.3.2.0"})", Kind::upToDate);
        row("older, no page needed", R"({"version": "1.2.9"})", Kind::upToDate);
        row("newer without page", R"({"version": "2.0.0"})", Kind::failed);
        row("newer with http page", "{\"version\": \"2.0.0\", \"page\": \"http://example.com/x\"}",
            Kind::failed);
        row("newer with file page", "{\"version\": \"2.0.0\", \"page\": \"file:///usr/bin/sh\"}",
            Kind::failed);
        row("newer with user info", "{\"version\": \"2.0.0\", \"page\": \"https://a@example.com/x\"}",
            Kind::failed);
        row("version with suffix", R"({"version": "2.0.0-beta"})", Kind::failed);
        row("version as number", R"({"version": 2})", Kind::failed);
        row("no version", R"({"pages": []})", Kind::failed);
        row("not an object", R"(["1.4.0"])", Kind::failed);
        row("not json", "<html>", Kind::failed);
    }
    void evaluateFeed() {
        QFETCH(QByteArray, feed);
        QFETCH(Kind, kind);
        QFETCH(QString, page);
        const UpdateCheckOutcome outcome = UpdaterController::evaluateFeed(feed, QStringLiteral("1.3.2"));
        QCOMPARE(outcome.kind, kind);
        QCOMPARE(outcome.page.toString(), page);
        QCOMPARE(outcome.runningVersion, QStringLiteral("1.3.2"));
    }

    void checkAgainstFeed_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("available") << 200
                                   << QByteArray("{\"version\":\"0.9.1\",\"page\":\"https://example.com/r\"}")
                                   << Kind::updateAvailable;
        QTest::newRow("up to date") << 200 << QByteArray(R"({"version":"0.9.0"})") << Kind::upToDate;
        QTest::newRow("server error") << 500 << QByteArray(R"({"version":"9.0.0"})") << Kind::failed;
        QTest::newRow("redirect is not followed") << 302 << QByteArray() << Kind::failed;
        QTest::newRow("oversized") << 200 << QByteArray(200 * 1024, ' ') << Kind::failed;
    }
    void checkAgainstFeed() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(Kind, kind);
        fakes::FakeHttpServer server;
        server.enqueue(fakes::ScriptedReply::json(status, body));
        QNetworkAccessManager network;
        UpdaterController controller(QStringLiteral("0.9.0"), server.url(QStringLiteral("/feed.json")),
                                     network);
        const UpdateCheckOutcome outcome = QCoro::waitFor(controller.check());
        QCOMPARE(outcome.kind, kind);
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(server.requests[0].method, QByteArray("GET"));
        QCOMPARE(server.requests[0].target, QByteArray("/feed.json"));
    }

    void checkWithoutUsableFeed() {
        QNetworkAccessManager network;
        UpdaterController none(QStringLiteral("0.9.0"), std::nullopt, network);
        QCOMPARE(QCoro::waitFor(none.check()).kind, Kind::notConfigured);
        // A plain-http feed on the open network is refused before anything is sent.
        UpdaterController plain(QStringLiteral("0.9.0"), QUrl(QStringLiteral("http://example.com/feed")),
                                network);
        QCOMPARE(QCoro::waitFor(plain.check()).kind, Kind::failed);
    }

    // Every update entry ends in the shared controller's check, with its sender;
    // a second request during a running check does not start another.
    void userCheckThroughManager() {
        fakes::FakeHttpServer server;
        server.handler = [](const fakes::RecordedRequest&) {
            auto reply = fakes::ScriptedReply::json(200, R"({"version":"0.9.0"})");
            reply.delayMs = 50;
            return reply;
        };
        QNetworkAccessManager network;
        UpdaterController controller(QStringLiteral("0.9.0"), server.url(), network);
        controller.startUpdater();
        QVERIFY(controller.isStarted());
        QList<UpdateCheckOutcome> presented;
        controller.setPresenter([&presented](const UpdateCheckOutcome& o) { presented.append(o); });
        QSignalSpy started(&controller, &UpdaterController::checkStarted);
        QSignalSpy finished(&controller, &UpdaterController::checkFinished);

        UpdaterManager::shared().checkForUpdates(this); // no controller yet: nothing
        QCOMPARE(started.size(), 0);
        UpdaterManager::shared().setController(&controller);
        UpdaterManager::shared().checkForUpdates(this);
        UpdaterManager::shared().checkForUpdates(nullptr);
        QCOMPARE(started.size(), 1);
        QCOMPARE(started[0][0].value<QObject*>(), this);
        QVERIFY(finished.wait(5000));
        QCOMPARE(presented.size(), 1);
        QCOMPARE(presented[0].kind, Kind::upToDate);
        QCOMPARE(server.requests.size(), 1);

        UpdaterManager::shared().checkForUpdates(nullptr); // after it ended, a new check runs
        QVERIFY(finished.wait(5000));
        QCOMPARE(presented.size(), 2);
        UpdaterManager::shared().setController(nullptr);
    }
};

QTEST_GUILESS_MAIN(UpdaterControllerTest)
#include "UpdaterControllerTest.moc"
