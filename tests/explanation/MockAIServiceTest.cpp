#include "explanation/MockAIService.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QtTest>

using namespace norvexa;

namespace {

// Coarse timers may fire up to 5% early and the clock reads whole
// milliseconds, so waits are checked against 90% of their length.
constexpr qint64 earliest(std::chrono::milliseconds delay) {
    return delay.count() * 90 / 100;
}

const QString opening = QStringLiteral("（示例回答）关于「");
const QString closing = QStringLiteral("」,这里会给出简短的追问解答。");

} // namespace

class MockAIServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void explain_data() {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("explanation");
        const QString word = QStringLiteral("中间件");
        const QString wordWhy = QStringLiteral("来自 middle(中间)+ ware(软件),指夹在两端之间的一层。");
        QTest::newRow("word") << QStringLiteral("middleware") << QStringLiteral("Chinese") << word << wordWhy;
        QTest::newRow("word, English output")
            << QStringLiteral("middleware") << QStringLiteral("English") << word << wordWhy;
        QTest::newRow("question") << QStringLiteral("auth?") << QStringLiteral("Chinese")
                                  << QStringLiteral("在中间件里修复鉴权问题。")
                                  << QStringLiteral("auth 是 authentication 的常见缩写,指身份验证。");
        QTest::newRow("line feed") << QStringLiteral("a\nb") << QStringLiteral("English")
                                   << QStringLiteral("这段在讲如何在中间件层处理请求。")
                                   << QStringLiteral("middleware 一词最早来自上世纪 80 年代的企业系统架构。");
    }
    void explain() {
        QFETCH(QString, selection);
        QFETCH(QString, language);
        QFETCH(QString, translation);
        QFETCH(QString, explanation);
        MockAIService service;
        QElapsedTimer clock;
        clock.start();
        auto task = service.explain({selection, language});
        // The wait suspends: the call returns at once and the thread stays free.
        QVERIFY(!task.isReady());
        QVERIFY(clock.elapsed() < 100);
        const ExplanationResult result = QCoro::waitFor(std::move(task));
        QVERIFY2(clock.elapsed() >= earliest(MockAIService::explainDelay),
                 QByteArray::number(clock.elapsed()));
        QCOMPARE(result, (ExplanationResult{translation, explanation}));
    }

    void cannedRepliesAreIndentedObjects() {
        for (auto kind :
             {SelectedTextKind::wordOrPhrase, SelectedTextKind::sentence, SelectedTextKind::paragraph}) {
            const QList<QByteArray> lines = MockAIService::cannedReply(kind).split('\n');
            QCOMPARE(lines.size(), 5);
            QCOMPARE(lines.first(), QByteArray("{"));
            QCOMPARE(lines.last(), QByteArray("}"));
            QVERIFY(lines[1].startsWith("  \"intent\": "));
            QVERIFY(lines[2].startsWith("  \"translation\": "));
            QVERIFY(lines[3].startsWith("  \"explanation\": "));
        }
    }

    void followUp_data() {
        using Role = ChatTurn::Role;
        QTest::addColumn<QList<ChatTurn>>("transcript");
        QTest::addColumn<QString>("answer");
        const ChatTurn selection{Role::user, QStringLiteral("middleware")};
        const ChatTurn explained{Role::assistant, QStringLiteral("中间件")};
        const ChatTurn why{Role::user, QStringLiteral("why?")};
        QTest::newRow("last turn is the question")
            << QList<ChatTurn>{selection, explained, why} << opening + QStringLiteral("why?") + closing;
        QTest::newRow("assistant turn after it") << QList<ChatTurn>{selection, explained, why, explained}
                                                 << opening + QStringLiteral("why?") + closing;
        QTest::newRow("no user turn") << QList<ChatTurn>{explained} << opening + closing;
        QTest::newRow("empty transcript") << QList<ChatTurn>{} << opening + closing;
    }
    void followUp() {
        QFETCH(QList<ChatTurn>, transcript);
        QFETCH(QString, answer);
        MockAIService service;
        QElapsedTimer clock;
        clock.start();
        auto task = service.followUp(transcript, QStringLiteral("English"));
        QVERIFY(!task.isReady());
        QCOMPARE(QCoro::waitFor(std::move(task)), answer);
        QVERIFY2(clock.elapsed() >= earliest(MockAIService::followUpDelay),
                 QByteArray::number(clock.elapsed()));
    }

    void callOutlivesService() {
        auto service = std::make_unique<MockAIService>();
        auto task = service->followUp({{ChatTurn::Role::user, QStringLiteral("q")}}, QString());
        service.reset();
        QCOMPARE(QCoro::waitFor(std::move(task)), opening + QStringLiteral("q") + closing);
    }
};

QTEST_GUILESS_MAIN(MockAIServiceTest)
#include "MockAIServiceTest.moc"
