#include "account/AuthService.h"
#include "account/AuthError.h"
#include "account/GoogleOAuth.h"
#include "fakes/AwaitTask.h"
#include "fakes/FakeSecretStore.h"
#include "fakes/FakeTokenService.h"
#include "fakes/LogCapture.h"
#include "fakes/RecordingUrlOpener.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>

using namespace norvexa;
using namespace std::chrono_literals;

namespace {
const QDateTime t0 = QDateTime(QDate(2024, 5, 1), QTime(9, 0), QTimeZone::utc());

// One token service, one secret store, one browser and a clock the test moves.
struct Rig {
    fakes::FakeTokenService tokens;
    fakes::FakeSecretStore secrets;
    fakes::RecordingUrlOpener browser;
    QNetworkAccessManager network;
    QDateTime now = t0;
    QString language = QStringLiteral("English");
    std::chrono::milliseconds waitLimit = GoogleOAuth::defaultWaitLimit;
    std::unique_ptr<AuthService> auth;
    int signedInCalls = 0;

    Rig() {
        qputenv("NORVEXA_TOKEN_SERVICE_URL", tokens.server.baseUrl().toUtf8());
        qputenv("FIREBASE_API_KEY", tokens.apiKey.toUtf8());
        qputenv("NORVEXA_SITE_URL", "https://site.test");
    }
    void savedSignIn(const QString& refreshToken, const QString& uid, const QString& email) {
        secrets.items = {{"refreshToken", refreshToken}, {"uid", uid}, {"email", email}};
        tokens.refreshTokens.insert(refreshToken, uid);
    }
    AuthService& make() {
        AuthService::Options options;
        options.clock = [this] { return now; };
        options.preferredLanguage = [this] { return language; };
        options.signInWaitLimit = waitLimit;
        auth = std::make_unique<AuthService>(secrets, browser, network, options);
        auth->onSignedIn = [this] { ++signedInCalls; };
        fakes::awaitTask(auth->restored());
        return *auth;
    }
    // The browser answers the sign-in page with this callback URL.
    void answerWith(const QString& callback) {
        browser.onOpen = [callback](const QUrl&) {
            QTimer::singleShot(0, [callback] { GoogleOAuth::dispatchOpenedUrls({callback}); });
        };
    }
    // The failure's description, or "" when the sign-in succeeded.
    QString signIn() {
        try {
            fakes::awaitTask(auth->signInWithGoogle());
            return {};
        } catch (const AuthError& e) {
            return e.description(language);
        }
    }
    std::optional<QString> idToken(QString* failure = nullptr) {
        try {
            return fakes::awaitTask(auth->idToken());
        } catch (const AuthError& e) {
            if (failure)
                *failure = e.description(language);
            return std::nullopt;
        }
    }
};
} // namespace

class AuthServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void restoresFromTheSecretStore_data() {
        QTest::addColumn<QStringList>("stored"); // refreshToken, uid, email; "-" = missing
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("all three") << QStringList{"r", "alice", "a@x.com"} << true;
        QTest::newRow("empty e-mail") << QStringList{"r", "alice", ""} << true;
        QTest::newRow("no e-mail") << QStringList{"r", "alice", "-"} << false;
        QTest::newRow("no uid") << QStringList{"r", "-", "a@x.com"} << false;
        QTest::newRow("no refresh token") << QStringList{"-", "alice", "a@x.com"} << false;
    }
    void restoresFromTheSecretStore() {
        QFETCH(QStringList, stored);
        QFETCH(bool, signedIn);
        Rig rig;
        const QStringList names{"refreshToken", "uid", "email"};
        for (int i = 0; i < 3; ++i)
            if (stored[i] != u"-")
                rig.secrets.items.insert(names[i], stored[i]);
        const auto before = rig.secrets.items;
        AuthService& auth = rig.make();
        QCOMPARE(auth.isSignedIn(), signedIn);
        if (signedIn)
            QCOMPARE(*auth.user(), (AuthService::User{stored[1], stored[2]}));
        QCOMPARE(rig.secrets.items, before); // a partial sign-in is left as it was
        QCOMPARE(rig.tokens.server.requests.size(), 0);
    }

    void browserSignIn() {
        Rig rig;
        rig.tokens.refreshTokens.insert("r+1&x=y", "alice");
        AuthService& auth = rig.make();
        QSignalSpy working(&auth, &AuthService::isWorkingChanged);
        rig.answerWith("norvexa://auth?refreshToken=r%2B1%26x%3Dy&uid=alice&email=alice%40example.com");
        fakes::LogCapture log;

        QCOMPARE(rig.signIn(), QString());
        QCOMPARE(rig.browser.opened, QList<QUrl>{QUrl("https://site.test/login")});
        QCOMPARE(*auth.user(), (AuthService::User{"alice", "alice@example.com"}));
        QCOMPARE(rig.signedInCalls, 1);
        QCOMPARE(working.size(), 2);
        QVERIFY(!auth.isWorking());
        // The three items in order, then the rotated refresh token.
        QCOMPARE(rig.secrets.operations, (QStringList{"get refreshToken", "set refreshToken", "set uid",
                                                      "set email", "set refreshToken"}));
        QCOMPARE(rig.secrets.items.value("refreshToken"), QString("refresh-alice-1"));

        const auto& request = rig.tokens.server.requests.at(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/v1/token?key=test-api-key"));
        QCOMPARE(request.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(request.body, QByteArray("grant_type=refresh_token&refresh_token=r%2B1%26x%3Dy"));
        QCOMPARE(rig.idToken(), std::optional<QString>("id-alice-1")); // cached, no second request
        QCOMPARE(rig.tokens.server.requests.size(), 1);
        for (const QString secret : {"r+1", "refresh-alice-1", "id-alice-1", "test-api-key"})
            QVERIFY2(!log.mentions(secret), qPrintable(secret));
    }

    void callbackWithoutEmail() {
        Rig rig;
        rig.tokens.refreshTokens.insert("r1", "bob");
        AuthService& auth = rig.make();
        rig.answerWith("norvexa://auth?refreshToken=r1&uid=bob");
        QCOMPARE(rig.signIn(), QString());
        QCOMPARE(*auth.user(), (AuthService::User{"bob", ""}));
        QCOMPARE(rig.secrets.items.value("email", "missing"), QString(""));
    }

    void unfinishedSignIn_data() {
        QTest::addColumn<QString>("callback");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty uid") << "norvexa://auth?refreshToken=r1&uid="
                                   << "English"
                                   << "Sign-in did not finish.";
        QTest::newRow("no refresh token") << "norvexa://auth?uid=u"
                                          << "English"
                                          << "Sign-in did not finish.";
        QTest::newRow("refresh token removed") << "norvexa://auth?refreshToken=r1&uid=u&refreshToken"
                                               << "en-GB"
                                               << "Sign-in did not finish.";
        QTest::newRow("no query, Chinese") << "norvexa://auth"
                                           << "Chinese" << u"登录未完成"_qs;
    }
    void unfinishedSignIn() {
        QFETCH(QString, callback);
        QFETCH(QString, language);
        QFETCH(QString, text);
        Rig rig;
        rig.language = language;
        AuthService& auth = rig.make();
        rig.answerWith(callback);
        QCOMPARE(rig.signIn(), text);
        QVERIFY(!auth.isSignedIn());
        QVERIFY(!auth.isWorking());
        QCOMPARE(rig.secrets.operations, QStringList{"get refreshToken"});
        QCOMPARE(rig.signedInCalls, 0);
    }

    void notConfigured_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << "english"
                                 << "Firebase is not configured.";
        QTest::newRow("Chinese") << "Chinese" << u"Firebase 未配置。"_qs;
    }
    void notConfigured() {
        QFETCH(QString, language);
        QFETCH(QString, text);
        Rig rig;
        rig.language = language;
        AuthService& auth = rig.make();
        qunsetenv("FIREBASE_API_KEY");
        QSignalSpy working(&auth, &AuthService::isWorkingChanged);
        QCOMPARE(rig.signIn(), text);
        QCOMPARE(working.size(), 0);
        QVERIFY(rig.browser.opened.isEmpty());
        QCOMPARE(AuthError::notConfigured().description(language), text);
    }

    // A sign-in nobody completes ends, and the buttons come back.
    void waitingSignInEnds() {
        Rig rig;
        rig.waitLimit = 50ms;
        AuthService& auth = rig.make();
        QCOMPARE(rig.signIn(), QString("Sign-in did not finish."));
        QVERIFY(!auth.isWorking());
    }

    void newerSignInReplacesTheWaitingOne() {
        Rig rig;
        rig.tokens.refreshTokens.insert("r2", "carol");
        AuthService& auth = rig.make();
        auto first = std::make_shared<QString>("pending");
        [](AuthService* a, std::shared_ptr<QString> out) -> QCoro::Task<> {
            try {
                co_await a->signInWithGoogle();
                *out = QString();
            } catch (const AuthError& e) {
                *out = e.description("English");
            }
        }(&auth, first);
        QVERIFY(auth.isWorking());
        rig.answerWith("norvexa://auth?refreshToken=r2&uid=carol");
        auto second = std::make_shared<QString>("pending");
        [](AuthService* a, std::shared_ptr<QString> out) -> QCoro::Task<> {
            try {
                co_await a->signInWithGoogle();
                *out = QString();
            } catch (const AuthError& e) {
                *out = e.description("English");
            }
        }(&auth, second);
        QTRY_COMPARE(*first, QString("Sign-in did not finish."));
        QTRY_COMPARE(*second, QString());
        QCOMPARE(auth.user()->uid, QString("carol"));
        QVERIFY(!auth.isWorking());
    }

    void refreshReplies_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        const int server = int(AuthError::Kind::server), decoding = int(AuthError::Kind::decoding);
        QTest::newRow("error body") << 400
                                    << QByteArray(R"({"error":{"code":400,"message":"TOKEN_EXPIRED"}})")
                                    << false << server << "TOKEN_EXPIRED";
        QTest::newRow("empty error body") << 400 << QByteArray() << false << server << "HTTP 400";
        QTest::newRow("message not text")
            << 403 << QByteArray(R"({"error":{"message":7}})") << false << server << "HTTP 403";
        QTest::newRow("redirect is a status") << 302 << QByteArray() << false << server << "HTTP 302";
        QTest::newRow("expires_in a number")
            << 200 << QByteArray(R"({"id_token":"i","refresh_token":"r","expires_in":3600})") << false
            << decoding << "";
        QTest::newRow("member missing")
            << 200 << QByteArray(R"({"id_token":"i","expires_in":"3600"})") << false << decoding << "";
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << false << decoding << "";
        QTest::newRow("no reply") << 0 << QByteArray() << true << int(AuthError::Kind::transport) << "";
    }
    void refreshReplies() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(int, kind);
        QFETCH(QString, text);
        Rig rig;
        rig.savedSignIn("r0", "alice", "a@x.com");
        AuthService& auth = rig.make();
        rig.tokens.server.enqueue({status, body, {{"Content-Type", "application/json"}}, drop, 0});
        if (drop) // Qt sends a request once more after a dropped connection
            rig.tokens.server.enqueue({0, {}, {}, true, 0});
        try {
            fakes::awaitTask(auth.idToken());
            QFAIL("the refresh should fail");
        } catch (const AuthError& e) {
            QCOMPARE(int(e.kind()), kind);
            if (!text.isEmpty())
                QCOMPARE(e.description("English"), text);
        }
        // Nothing changed: the next call tries again with the same refresh token.
        QCOMPARE(rig.secrets.items.value("refreshToken"), QString("r0"));
        QCOMPARE(rig.idToken(), std::optional<QString>("id-alice-1"));
        QCOMPARE(rig.tokens.server.requests.last().body,
                 QByteArray("grant_type=refresh_token&refresh_token=r0"));
    }

    void idTokenLifetime() {
        Rig rig;
        rig.savedSignIn("r0", "alice", "a@x.com");
        rig.make();
        QCOMPARE(rig.idToken(), std::optional<QString>("id-alice-1"));
        rig.now = t0.addSecs(3600 - 61);
        QCOMPARE(rig.idToken(), std::optional<QString>("id-alice-1"));
        QCOMPARE(rig.tokens.server.requests.size(), 1);
        rig.now = t0.addSecs(3600 - 60);
        QCOMPARE(rig.idToken(), std::optional<QString>("id-alice-2"));
        QCOMPARE(rig.tokens.server.requests.size(), 2);
        // The rotated refresh token went to the store and to the next request.
        QCOMPARE(rig.secrets.items.value("refreshToken"), QString("refresh-alice-2"));
        QCOMPARE(rig.tokens.server.requests.at(1).body,
                 QByteArray("grant_type=refresh_token&refresh_token=refresh-alice-1"));
    }

    void expiresIn_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("seconds");
        QTest::newRow("integer text") << "1800" << 1800.0;
        QTest::newRow("fraction") << "90.5" << 90.5;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("letters") << "soon" << 3600.0;
        QTest::newRow("leading blank") << " 1800" << 3600.0;
        QTest::newRow("trailing blank") << "1800 " << 3600.0;
        QTest::newRow("empty") << "" << 3600.0;
        QTest::newRow("zero") << "0" << 3600.0;
        QTest::newRow("negative") << "-30" << 3600.0;
        QTest::newRow("infinite") << "inf" << 3600.0;
        QTest::newRow("not a number") << "nan" << 3600.0;
    }
    void expiresIn() {
        QFETCH(QString, text);
        QFETCH(double, seconds);
        QCOMPARE(AuthService::expirySeconds(text), seconds);
    }

    void signedOutIdTokenIsAbsent() {
        Rig rig;
        rig.make();
        QString failure;
        QCOMPARE(rig.idToken(&failure), std::nullopt);
        QVERIFY(failure.isEmpty());
        QCOMPARE(rig.tokens.server.requests.size(), 0);
    }

    void refreshFailingDuringSignIn() {
        Rig rig;
        AuthService& auth = rig.make();
        rig.answerWith("norvexa://auth?refreshToken=unknown&uid=dave&email=d%40x.com");
        QCOMPARE(rig.signIn(), QString("INVALID_REFRESH_TOKEN"));
        QCOMPARE(*auth.user(), (AuthService::User{"dave", "d@x.com"}));
        QCOMPARE(rig.signedInCalls, 0);
        QVERIFY(!auth.isWorking());
        QCOMPARE(rig.secrets.items.value("uid"), QString("dave"));
        rig.tokens.refreshTokens.insert("unknown", "dave");
        QCOMPARE(rig.idToken(), std::optional<QString>("id-dave-1")); // tried again
    }

    void signOut() {
        Rig rig;
        rig.savedSignIn("r0", "alice", "a@x.com");
        AuthService& auth = rig.make();
        QSignalSpy userChanged(&auth, &AuthService::userChanged);
        auth.signOut();
        QVERIFY(!auth.isSignedIn());
        QCOMPARE(userChanged.size(), 1);
        QTRY_VERIFY(rig.secrets.items.isEmpty());
        QCOMPARE(rig.idToken(), std::nullopt);

        rig.secrets.operations.clear();
        auth.signOut(); // signed out already: only the deletes
        QTRY_COMPARE(rig.secrets.operations,
                     (QStringList{"remove refreshToken", "remove uid", "remove email"}));
        QCOMPARE(userChanged.size(), 1);
    }

    // A refresh that completes after the sign-in it belonged to has ended
    // neither brings the tokens back nor writes the secret store.
    void lateRefreshAfterSignOutIsDropped() {
        Rig rig;
        rig.savedSignIn("r0", "alice", "a@x.com");
        AuthService& auth = rig.make();
        // The user signs out while the reply is on its way.
        rig.tokens.server.handler = [&rig, h = rig.tokens.server.handler](const fakes::RecordedRequest& r) {
            rig.auth->signOut();
            return h(r);
        };
        QCOMPARE(rig.idToken(), std::nullopt);
        QVERIFY(!auth.isSignedIn());
        QTest::qWait(30);
        QVERIFY(!rig.secrets.items.contains("refreshToken"));
        QCOMPARE(rig.tokens.server.requests.size(), 1);
        QCOMPARE(rig.idToken(), std::nullopt);
        QCOMPARE(rig.tokens.server.requests.size(), 1);
    }

    void insecureTokenServiceIsRefused() {
        Rig rig;
        rig.savedSignIn("r0", "alice", "a@x.com");
        rig.make();
        qputenv("NORVEXA_TOKEN_SERVICE_URL", "http://tokens.example.com");
        QString failure;
        QCOMPARE(rig.idToken(&failure), std::nullopt);
        QCOMPARE(failure, QString("Firebase is not configured."));
    }

    void apiKeyIsEncodedAsQueryValue() {
        Rig rig;
        rig.tokens.apiKey = "k+y/&z";
        qputenv("FIREBASE_API_KEY", "k+y/&z");
        rig.savedSignIn("r0", "alice", "a@x.com");
        rig.make();
        QCOMPARE(rig.idToken(), std::optional<QString>("id-alice-1"));
        QCOMPARE(rig.tokens.server.requests.at(0).target, QByteArray("/v1/token?key=k%2By%2F%26z"));
    }
};

QTEST_GUILESS_MAIN(AuthServiceTest)
#include "AuthServiceTest.moc"
