#include "explanation/OpenAIService.h"
#include "explanation/ExplanationPrompt.h"
#include "fakes/FakeHttpServer.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QtTest>

using namespace norvexa;

namespace {

const QString model = QStringLiteral("test-model");

using Env = QMap<QString, QString>;

AppConfig::Sources sources(const Env& env, const QJsonObject& info = {}) {
    AppConfig::Sources s;
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        s.environment.insert(it.key(), it.value());
    s.info = info;
    return s;
}

QByteArray completion(const QString& content) {
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                              {QStringLiteral("content"), content}};
    const QJsonObject choice{{QStringLiteral("index"), 0}, {QStringLiteral("message"), message}};
    return QJsonDocument(QJsonObject{{QStringLiteral("id"), QStringLiteral("c1")},
                                     {QStringLiteral("choices"), QJsonArray{choice}}})
        .toJson(QJsonDocument::Compact);
}

QCoro::Task<std::optional<QString>> yieldToken(std::optional<QString> token) {
    co_return token;
}

// The thrown error, in words, so that tables can name the expected failure.
// (QCoro::waitFor never returns when its task throws, so the error is caught
// inside a coroutine.)
template <typename T> QCoro::Task<QString> describeFailure(QCoro::Task<T> task) {
    try {
        co_await std::move(task);
    } catch (const OpenAIService::ServiceError& e) {
        switch (e.kind()) {
        case OpenAIService::ServiceError::Kind::badStatus:
            co_return QStringLiteral("badStatus %1 %2").arg(e.status()).arg(e.body());
        case OpenAIService::ServiceError::Kind::malformedPayload:
            co_return QStringLiteral("malformedPayload ") + e.content();
        case OpenAIService::ServiceError::Kind::emptyResponse:
            co_return QStringLiteral("emptyResponse");
        }
    } catch (const OpenAIService::TransportError& e) {
        co_return e.tooLarge() ? QStringLiteral("tooLarge") : QStringLiteral("transport");
    } catch (const OpenAIService::DecodingError&) {
        co_return QStringLiteral("decoding");
    } catch (...) {
        co_return QStringLiteral("other");
    }
    co_return QStringLiteral("none");
}

template <typename T> QString failureOf(QCoro::Task<T> task) {
    return QCoro::waitFor(describeFailure(std::move(task)));
}

QJsonObject bodyOf(const fakes::RecordedRequest& request) {
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

class OpenAIServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void construction_data() {
        QTest::addColumn<Env>("env");
        QTest::addColumn<QJsonObject>("info");
        QTest::addColumn<QString>("endpoint"); // "missing" when construction throws MissingKeyError
        QTest::addColumn<bool>("proxy");
        const QString vendor = OpenAIService::defaultVendorEndpoint().toString();
        const QString key = QStringLiteral("OPENAI_API_KEY"), proxy = QStringLiteral("NORVEXA_PROXY_URL");
        QTest::newRow("proxy base with slash")
            << Env{{proxy, QStringLiteral("https://proxy.example/base/")}} << QJsonObject()
            << QStringLiteral("https://proxy.example/base/v1/chat") << true;
        QTest::newRow("proxy base without slash")
            << Env{{proxy, QStringLiteral(" https://proxy.example/base \n")}} << QJsonObject()
            << QStringLiteral("https://proxy.example/base/v1/chat") << true;
        QTest::newRow("proxy wins over key")
            << Env{{proxy, QStringLiteral("https://p.example")}, {key, QStringLiteral("k")}} << QJsonObject()
            << QStringLiteral("https://p.example/v1/chat") << true;
        QTest::newRow("http proxy on loopback")
            << Env{{proxy, QStringLiteral("http://127.0.0.1:8080")}} << QJsonObject()
            << QStringLiteral("http://127.0.0.1:8080/v1/chat") << true;
        QTest::newRow("http proxy elsewhere falls back")
            << Env{{proxy, QStringLiteral("http://p.example")}, {key, QStringLiteral("k")}} << QJsonObject()
            << vendor << false;
        QTest::newRow("unparsable proxy falls back")
            << Env{{proxy, QStringLiteral("https://p example/")}, {key, QStringLiteral("k")}} << QJsonObject()
            << vendor << false;
        QTest::newRow("proxy without host falls back")
            << Env{{proxy, QStringLiteral("base")}, {key, QStringLiteral("k")}} << QJsonObject() << vendor
            << false;
        QTest::newRow("blank proxy") << Env{{proxy, QStringLiteral("  ")}, {key, QStringLiteral("k")}}
                                     << QJsonObject() << vendor << false;
        QTest::newRow("key from info.json")
            << Env{} << QJsonObject{{key, QStringLiteral("k")}} << vendor << false;
        QTest::newRow("unusable proxy, no key") << Env{{proxy, QStringLiteral("ftp://p.example")}}
                                                << QJsonObject() << QStringLiteral("missing") << false;
        QTest::newRow("blank key") << Env{{key, QStringLiteral(" \t")}} << QJsonObject()
                                   << QStringLiteral("missing") << false;
        QTest::newRow("nothing") << Env{} << QJsonObject() << QStringLiteral("missing") << false;
    }
    void construction() {
        QFETCH(Env, env);
        QFETCH(QJsonObject, info);
        QFETCH(QString, endpoint);
        QFETCH(bool, proxy);
        QNetworkAccessManager network;
        if (endpoint == u"missing") {
            QVERIFY_THROWS_EXCEPTION(OpenAIService::MissingKeyError,
                                     OpenAIService(model, network, sources(env, info)));
            return;
        }
        const OpenAIService service(model, network, sources(env, info));
        QCOMPARE(service.endpoint().toString(), endpoint);
        QCOMPARE(service.isProxyMode(), proxy);
    }

    void headers_data() {
        QTest::addColumn<bool>("proxyMode");
        QTest::addColumn<bool>("clientToken");
        QTest::addColumn<int>("provider"); // 0 none, 1 yields absent, 2 yields a token
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<QByteArray>("firebaseToken"); // empty: no header
        QTest::addColumn<int>("providerCalls");
        QTest::newRow("proxy with both tokens")
            << true << true << 2 << QByteArray("Bearer client-token") << QByteArray("id-token") << 1;
        // The fake server trims header values, so "Bearer " arrives as "Bearer".
        QTest::newRow("proxy, no client token, signed out")
            << true << false << 1 << QByteArray("Bearer") << QByteArray() << 1;
        QTest::newRow("proxy, no provider")
            << true << true << 0 << QByteArray("Bearer client-token") << QByteArray() << 0;
        QTest::newRow("vendor never asks the provider")
            << false << true << 2 << QByteArray("Bearer sk-key") << QByteArray() << 0;
    }
    void headers() {
        QFETCH(bool, proxyMode);
        QFETCH(bool, clientToken);
        QFETCH(int, provider);
        QFETCH(QByteArray, authorization);
        QFETCH(QByteArray, firebaseToken);
        QFETCH(int, providerCalls);
        fakes::FakeHttpServer server;
        QNetworkAccessManager network;
        Env env{{QStringLiteral("OPENAI_API_KEY"), QStringLiteral("sk-key")}};
        if (proxyMode)
            env.insert(QStringLiteral("NORVEXA_PROXY_URL"), server.baseUrl() + QStringLiteral("/base/"));
        if (clientToken)
            env.insert(QStringLiteral("NORVEXA_CLIENT_TOKEN"), QStringLiteral("client-token"));
        OpenAIService service(model, network, sources(env),
                              server.url(QStringLiteral("/v1/chat/completions")));
        auto calls = std::make_shared<int>(0);
        if (provider != 0) {
            const std::optional<QString> token =
                provider == 2 ? std::optional<QString>(QStringLiteral("id-token")) : std::nullopt;
            service.setFirebaseTokenProvider([calls, token] {
                ++*calls;
                return yieldToken(token);
            });
        }
        server.enqueue(fakes::ScriptedReply::json(200, completion(QStringLiteral("  Because.\n"))));

        QCOMPARE(QCoro::waitFor(service.followUp({{ChatTurn::Role::user, QStringLiteral("why?")}},
                                                 QStringLiteral("en"))),
                 QStringLiteral("Because."));
        QCOMPARE(server.requests.size(), 1);
        const fakes::RecordedRequest& request = server.requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target,
                 proxyMode ? QByteArray("/base/v1/chat") : QByteArray("/v1/chat/completions"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), authorization);
        QCOMPARE(request.headers.contains("x-firebase-token"), !firebaseToken.isEmpty());
        QCOMPARE(request.header("X-Firebase-Token"), firebaseToken);
        QCOMPARE(*calls, providerCalls);
    }

    void explainRequestAndResult() {
        fakes::FakeHttpServer server;
        QNetworkAccessManager network;
        OpenAIService service(model, network,
                              sources({{QStringLiteral("NORVEXA_PROXY_URL"), server.baseUrl()},
                                       {QStringLiteral("NORVEXA_CLIENT_TOKEN"), QStringLiteral("ct")}}));
        // Whitespace around the object is not text around it.
        server.enqueue(fakes::ScriptedReply::json(
            200, completion(QStringLiteral(
                     "\n{\"intent\":\"word_meaning\",\"translation\":\"\",\"explanation\":\"e\"}\n"))));
        const ExplanationRequest request{QStringLiteral("first\nsecond"), QStringLiteral("English")};

        const ExplanationResult result = QCoro::waitFor(service.explain(request));
        QCOMPARE(result, (ExplanationResult{QString(), QStringLiteral("e")}));

        const fakes::RecordedRequest& sent = server.requests.first();
        QCOMPARE(sent.target, QByteArray("/v1/chat"));
        const QJsonObject expected{
            {QStringLiteral("model"), model},
            {QStringLiteral("messages"),
             QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("system")},
                                    {QStringLiteral("content"), ExplanationPrompt::system(request)}},
                        QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                    {QStringLiteral("content"), ExplanationPrompt::user(request)}}}},
            {QStringLiteral("response_format"),
             QJsonObject{{QStringLiteral("type"), QStringLiteral("json_object")}}}};
        QCOMPARE(bodyOf(sent), expected);
        QCOMPARE(sent.body, QJsonDocument(bodyOf(sent)).toJson(QJsonDocument::Compact));
    }

    void followUpMessages() {
        fakes::FakeHttpServer server;
        QNetworkAccessManager network;
        OpenAIService service(model, network,
                              sources({{QStringLiteral("NORVEXA_PROXY_URL"), server.baseUrl()}}));
        server.enqueue(fakes::ScriptedReply::json(200, completion(QStringLiteral("\n\n因为如此。 "))));
        const QList<ChatTurn> transcript{{ChatTurn::Role::user, QStringLiteral("middleware")},
                                         {ChatTurn::Role::assistant, QStringLiteral("中间件")},
                                         {ChatTurn::Role::user, QStringLiteral(" why? ")}};

        QCOMPARE(QCoro::waitFor(service.followUp(transcript, QStringLiteral("en-GB"))),
                 QStringLiteral("因为如此。"));

        const QJsonObject body = bodyOf(server.requests.first());
        QCOMPARE(body.keys(), (QStringList{QStringLiteral("messages"), QStringLiteral("model")}));
        const QJsonArray messages = body.value(QStringLiteral("messages")).toArray();
        QCOMPARE(messages.size(), 4);
        const QStringList roles{QStringLiteral("system"), QStringLiteral("user"), QStringLiteral("assistant"),
                                QStringLiteral("user")};
        const QStringList contents{ExplanationPrompt::followUpSystem(QStringLiteral("en-GB")),
                                   QStringLiteral("middleware"), QStringLiteral("中间件"),
                                   QStringLiteral(" why? ")};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(messages[i][QStringLiteral("role")].toString(), roles[i]);
            QCOMPARE(messages[i][QStringLiteral("content")].toString(), contents[i]);
        }
    }

    void errors_data() {
        QTest::addColumn<bool>("explain");
        QTest::addColumn<fakes::ScriptedReply>("reply");
        QTest::addColumn<QString>("failure");
        const QByteArray errorBody = R"({"error":{"message":"Incorrect API key","code":"invalid_api_key"}})";
        const QString noIntent = QStringLiteral(R"({"translation":"t","explanation":"e"})");
        const QString fenced =
            QStringLiteral("```json\n{\"intent\":\"i\",\"translation\":\"t\",\"explanation\":\"e\"}\n```");
        QTest::newRow("401 with a JSON body")
            << true << fakes::ScriptedReply::json(401, errorBody)
            << QStringLiteral("badStatus 401 ") + QString::fromUtf8(errorBody);
        QTest::newRow("500, body not UTF-8")
            << false << fakes::ScriptedReply{500, "\xff\xfe oops", {}, false, 0}
            << QStringLiteral("badStatus 500 <no body>");
        QTest::newRow("503, empty body")
            << false << fakes::ScriptedReply{503, {}, {}, false, 0} << QStringLiteral("badStatus 503 ");
        QTest::newRow("redirect is not followed")
            << true
            << fakes::ScriptedReply{307, "moved", {{"Location", "http://127.0.0.1:1/v1/chat"}}, false, 0}
            << QStringLiteral("badStatus 307 moved");
        QTest::newRow("empty choices") << true << fakes::ScriptedReply::json(200, R"({"choices":[]})")
                                       << QStringLiteral("emptyResponse");
        QTest::newRow("follow-up, empty choices")
            << false << fakes::ScriptedReply::json(200, R"({"choices":[]})")
            << QStringLiteral("emptyResponse");
        QTest::newRow("blank content")
            << true << fakes::ScriptedReply::json(200, completion(QStringLiteral(" \n\t ")))
            << QStringLiteral("emptyResponse");
        QTest::newRow("follow-up, blank content")
            << false << fakes::ScriptedReply::json(200, completion(QStringLiteral("\n")))
            << QStringLiteral("emptyResponse");
        QTest::newRow("payload without intent")
            << true << fakes::ScriptedReply::json(200, completion(noIntent))
            << QStringLiteral("malformedPayload ") + noIntent;
        QTest::newRow("payload in a fence") << true << fakes::ScriptedReply::json(200, completion(fenced))
                                            << QStringLiteral("malformedPayload ") + fenced;
        QTest::newRow("plain-text content")
            << true << fakes::ScriptedReply::json(200, completion(QStringLiteral(" hi ")))
            << QStringLiteral("malformedPayload  hi ");
        QTest::newRow("not JSON") << true << fakes::ScriptedReply{200, "<html>", {}, false, 0}
                                  << QStringLiteral("decoding");
        QTest::newRow("no choices key")
            << false << fakes::ScriptedReply::json(200, R"({"id":"x"})") << QStringLiteral("decoding");
        QTest::newRow("null content")
            << true
            << fakes::ScriptedReply::json(200,
                                          R"({"choices":[{"message":{"role":"assistant","content":null}}]})")
            << QStringLiteral("decoding");
        QTest::newRow("second choice broken")
            << false
            << fakes::ScriptedReply::json(200, R"({"choices":[{"message":{"content":"a"}},{"message":{}}]})")
            << QStringLiteral("decoding");
        QTest::newRow("reply over 8 MiB")
            << true << fakes::ScriptedReply::json(200, QByteArray(8 * 1024 * 1024 + 1, ' '))
            << QStringLiteral("tooLarge");
        QTest::newRow("connection closed without a reply")
            << true << fakes::ScriptedReply{200, {}, {}, true, 0} << QStringLiteral("transport");
    }
    void errors() {
        QFETCH(bool, explain);
        QFETCH(fakes::ScriptedReply, reply);
        QFETCH(QString, failure);
        fakes::FakeHttpServer server;
        QNetworkAccessManager network;
        // Qt resends a request whose connection closed once, so every answer is the same.
        server.handler = [reply](const fakes::RecordedRequest&) { return reply; };
        OpenAIService service(model, network,
                              sources({{QStringLiteral("OPENAI_API_KEY"), QStringLiteral("k")}}),
                              server.url(QStringLiteral("/v1/chat/completions")));
        const QString got =
            explain ? failureOf(service.explain({QStringLiteral("word"), QStringLiteral("English")}))
                    : failureOf(service.followUp({{ChatTurn::Role::user, QStringLiteral("q")}},
                                                 QStringLiteral("English")));
        QCOMPARE(got, failure);
        if (!reply.closeWithoutReply)
            QCOMPARE(server.requests.size(), 1);
    }

    void callOutlivesService() {
        fakes::FakeHttpServer server;
        QNetworkAccessManager network;
        auto service = std::make_unique<OpenAIService>(
            model, network, sources({{QStringLiteral("NORVEXA_PROXY_URL"), server.baseUrl()}}));
        service->setFirebaseTokenProvider([] { return yieldToken(QStringLiteral("t")); });
        server.enqueue({200, completion(QStringLiteral("late")), {}, false, 0});
        auto task = service->followUp({{ChatTurn::Role::user, QStringLiteral("q")}}, QString());
        service.reset();
        QCOMPARE(QCoro::waitFor(std::move(task)), QStringLiteral("late"));
    }
};

Q_DECLARE_METATYPE(fakes::ScriptedReply)

QTEST_GUILESS_MAIN(OpenAIServiceTest)
#include "OpenAIServiceTest.moc"
