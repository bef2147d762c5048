#include "account/GoogleOAuth.h"
#include "fakes/RecordingUrlOpener.h"

#include <QtTest>

using namespace norvexa;
using Items = GoogleOAuth::QueryItems;

namespace {
// Runs run() without waiting for it; the outcome lands in *result.
struct PendingRun {
    std::shared_ptr<std::optional<std::optional<Items>>> result =
        std::make_shared<std::optional<std::optional<Items>>>();
    bool done() const { return result->has_value(); }
};

PendingRun start(GoogleOAuth& oauth) {
    PendingRun pending;
    [](GoogleOAuth* o, auto result) -> QCoro::Task<> { *result = co_await o->run(); }(&oauth, pending.result);
    return pending;
}
} // namespace

class GoogleOAuthTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void queryItems_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<Items>("expected");
        QTest::newRow("all three") << "norvexa://auth?refreshToken=r1&uid=u1&email=a%40b.com"
                                   << Items{{"refreshToken", "r1"}, {"uid", "u1"}, {"email", "a@b.com"}};
        QTest::newRow("last value wins") << "norvexa://auth?uid=first&uid=second" << Items{{"uid", "second"}};
        QTest::newRow("bare name removes")
            << "norvexa://auth?refreshToken=r1&uid=u&refreshToken" << Items{{"uid", "u"}};
        QTest::newRow("bare then value") << "norvexa://auth?uid&uid=u" << Items{{"uid", "u"}};
        QTest::newRow("empty value kept") << "norvexa://auth?email=" << Items{{"email", ""}};
        QTest::newRow("plus and escapes")
            << "norvexa://auth?refreshToken=a+b%2Bc%26d%3De" << Items{{"refreshToken", "a+b+c&d=e"}};
        QTest::newRow("value holding =") << "norvexa://x?t=a=b" << Items{{"t", "a=b"}};
        QTest::newRow("encoded name, utf-8") << "norvexa:cb?n%61me=%E4%B8%AD" << Items{{"name", u"中"_qs}};
        QTest::newRow("no query") << "norvexa://auth/done" << Items{};
        QTest::newRow("empty query") << "norvexa://auth?" << Items{};
    }
    void queryItems() {
        QFETCH(QString, url);
        QFETCH(Items, expected);
        QCOMPARE(GoogleOAuth::queryItems(QUrl(url)), expected);
    }

    void dispatchComparesTheRawScheme_data() {
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<bool>("completes");
        QTest::newRow("norvexa") << QStringList{"norvexa://auth?uid=u"} << true;
        QTest::newRow("capitals") << QStringList{"NORVEXA://auth?uid=u"} << false;
        QTest::newRow("mixed case") << QStringList{"Norvexa://auth?uid=u"} << false;
        QTest::newRow("other scheme") << QStringList{"https://norvexa.app/?uid=u"} << false;
        QTest::newRow("longer scheme") << QStringList{"norvexa2://auth?uid=u"} << false;
        QTest::newRow("no scheme") << QStringList{"uid=u", "/tmp/norvexa"} << false;
        QTest::newRow("after others") << QStringList{"https://x/", "norvexa:auth?uid=u"} << true;
    }
    void dispatchComparesTheRawScheme() {
        QFETCH(QStringList, urls);
        QFETCH(bool, completes);
        fakes::RecordingUrlOpener opener;
        GoogleOAuth oauth(opener, QUrl("https://site.test/login"));
        PendingRun run = start(oauth);
        GoogleOAuth::dispatchOpenedUrls(urls);
        QTest::qWait(20);
        QCOMPARE(run.done(), completes);
        if (completes)
            QCOMPARE(**run.result, (Items{{"uid", "u"}}));
        GoogleOAuth::handleCallback(QUrl("norvexa://end")); // no wait outlives its instance
        QTRY_VERIFY(run.done());
    }

    void callbackWithoutWaitingSignInIsIgnored() {
        QVERIFY(!GoogleOAuth::isWaiting());
        GoogleOAuth::handleCallback(QUrl("norvexa://auth?uid=u&refreshToken=r"));
        fakes::RecordingUrlOpener opener;
        GoogleOAuth oauth(opener, QUrl("https://site.test/login"));
        PendingRun run = start(oauth);
        QTest::qWait(20);
        QVERIFY(!run.done()); // the earlier callback was not kept for later
        GoogleOAuth::handleCallback(QUrl("norvexa://auth"));
        QTRY_VERIFY(run.done());
    }

    // The waiting instance is cleared before it is resumed, and it is resumed on
    // a later turn: a second callback is ignored, and the awaiting code may
    // destroy the instance without pulling it from under handleCallback().
    void callbackResumesLaterAndOnlyOnce() {
        fakes::RecordingUrlOpener opener;
        auto* oauth = new GoogleOAuth(opener, QUrl("https://site.test/login"));
        auto result = std::make_shared<std::optional<Items>>();
        [](GoogleOAuth* o, auto result) -> QCoro::Task<> {
            *result = co_await o->run();
            delete o;
        }(oauth, result);
        QCOMPARE(opener.opened, QList<QUrl>{QUrl("https://site.test/login")});
        QVERIFY(GoogleOAuth::isWaiting());

        GoogleOAuth::handleCallback(QUrl("norvexa://auth?uid=first"));
        QVERIFY(!GoogleOAuth::isWaiting());
        QVERIFY(!result->has_value()); // not inline
        GoogleOAuth::handleCallback(QUrl("norvexa://auth?uid=second"));
        QTRY_VERIFY(result->has_value());
        QCOMPARE(**result, (Items{{"uid", "first"}}));
    }

    void waitEndsAfterTheLimit() {
        fakes::RecordingUrlOpener opener;
        GoogleOAuth oauth(opener, QUrl("https://site.test/login"), std::chrono::milliseconds(50));
        PendingRun run = start(oauth);
        QTRY_VERIFY(run.done());
        QVERIFY(!run.result->value().has_value());
        QVERIFY(!GoogleOAuth::isWaiting());
    }

    void newerRunEndsTheEarlierOne() {
        fakes::RecordingUrlOpener opener;
        GoogleOAuth first(opener, QUrl("https://site.test/login"));
        GoogleOAuth second(opener, QUrl("https://site.test/login"));
        PendingRun a = start(first);
        PendingRun b = start(second);
        QTRY_VERIFY(a.done());
        QVERIFY(!a.result->value().has_value());
        QVERIFY(!b.done());
        GoogleOAuth::handleCallback(QUrl("norvexa://auth?uid=u"));
        QTRY_VERIFY(b.done());
        QCOMPARE(**b.result, (Items{{"uid", "u"}}));
        QCOMPARE(opener.opened.size(), 2);
    }
};

QTEST_GUILESS_MAIN(GoogleOAuthTest)
#include "GoogleOAuthTest.moc"
