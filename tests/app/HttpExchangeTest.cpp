#include "app/HttpExchange.h"
#include "fakes/FakeHttpServer.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QtTest>

using namespace norvexa;

namespace {
HttpExchange::Reply run(QCoro::Task<HttpExchange::Reply> task) {
    return QCoro::waitFor(std::move(task));
}
} // namespace

class HttpExchangeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void allowedUrls_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << QStringLiteral("https://api.example.com/v1") << true;
        QTest::newRow("http loopback v4") << QStringLiteral("http://127.0.0.1:8080/x") << true;
        QTest::newRow("http 127/8") << QStringLiteral("http://127.3.2.1/x") << true;
        QTest::newRow("http localhost") << QStringLiteral("http://localhost/x") << true;
        QTest::newRow("http ::1") << QStringLiteral("http://[::1]:9/x") << true;
        QTest::newRow("http remote") << QStringLiteral("http://example.com/x") << false;
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/x") << false;
        QTest::newRow("no host") << QStringLiteral("https:///x") << false;
    }
    void allowedUrls() {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(HttpExchange::isAllowedUrl(QUrl(url)), allowed);
    }

    void exchange() {
        fakes::FakeHttpServer server;
        QNetworkAccessManager network;
        server.enqueue(fakes::ScriptedReply::json(201, R"({"a":1})"));
        server.enqueue({302, "moved", {{"Location", "http://127.0.0.1:1/elsewhere"}}, false, 0});
        server.enqueue({200, QByteArray(2000, 'x'), {}, false, 0});
        // Qt retries a request whose connection closed once, so every answer closes.
        server.handler = [](const fakes::RecordedRequest&) {
            return fakes::ScriptedReply{200, {}, {}, true, 0};
        };

        auto r = run(HttpExchange::send(
            network, HttpExchange::request(QUrl(server.baseUrl() + QStringLiteral("/p?q=1"))), "POST",
            "body"));
        QVERIFY(r.ok());
        QCOMPARE(r.status, 201);
        QCOMPARE(r.body, QByteArray(R"({"a":1})"));
        QCOMPARE(server.requests.at(0).method, QByteArray("POST"));
        QCOMPARE(server.requests.at(0).target, QByteArray("/p?q=1"));
        QCOMPARE(server.requests.at(0).body, QByteArray("body"));

        r = run(HttpExchange::send(network, HttpExchange::request(server.url()), "GET", {}));
        QCOMPARE(r.status, 302); // not followed
        QCOMPARE(server.requests.size(), 2);

        r = run(HttpExchange::send(network, HttpExchange::request(server.url()), "GET", {}, 1000));
        QVERIFY(r.tooLarge);
        QVERIFY(!r.ok());

        r = run(HttpExchange::send(network, HttpExchange::request(server.url()), "GET", {}));
        QVERIFY(!r.ok());
        QCOMPARE(r.status, 0);
        const auto sent = server.requests.size();

        r = run(HttpExchange::send(
            network, HttpExchange::request(QUrl(QStringLiteral("http://example.com/"))), "GET", {}));
        QCOMPARE(r.error, QNetworkReply::ProtocolUnknownError);
        QCOMPARE(server.requests.size(), sent);
    }
};

QTEST_GUILESS_MAIN(HttpExchangeTest)
#include "HttpExchangeTest.moc"
