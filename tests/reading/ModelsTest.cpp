#include "reading/Models.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace norvexa;

namespace {
QJsonObject parse(const char* json) {
    return QJsonDocument::fromJson(json).object();
}
} // namespace

class ModelsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kind_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        const int word = int(SelectedTextKind::wordOrPhrase), sentence = int(SelectedTextKind::sentence),
                  paragraph = int(SelectedTextKind::paragraph);
        QTest::newRow("word") << QStringLiteral("middleware") << word;
        QTest::newRow("two words") << QStringLiteral("side effect") << word;
        QTest::newRow("full stop anywhere") << QStringLiteral("a.b") << sentence;
        QTest::newRow("ideographic full stop") << QStringLiteral("你好。") << sentence;
        QTest::newRow("full-width question mark") << QStringLiteral("你好\uff1f") << word;
        QTest::newRow("ellipsis and semicolon") << QStringLiteral("wait\u2026 then; go") << word;
        QTest::newRow("line feed") << QStringLiteral("a\nb") << paragraph;
        QTest::newRow("trailing line feed trimmed") << QStringLiteral("  word \n") << word;
        QTest::newRow("180 letters") << QString(180, u'a') << word;
        QTest::newRow("181 letters") << QString(181, u'a') << paragraph;
        QTest::newRow("100 Chinese characters") << QString(100, QChar(0x4e2d)) << word;
        QString flags;
        for (int i = 0; i < 181; ++i)
            flags += QStringLiteral("\U0001F1E8\U0001F1F3");
        QTest::newRow("181 flags") << flags << paragraph;
        QString flags90;
        for (int i = 0; i < 90; ++i)
            flags90 += QStringLiteral("\U0001F1E8\U0001F1F3");
        QTest::newRow("90 flags are 360 UTF-16 units") << flags90 << word;
    }
    void kind() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QCOMPARE(int(ExplanationRequest{text, QStringLiteral("English")}.kind()), kind);
    }

    void noteRoundTrip() {
        const ReadingNote note{QUuid::createUuid(), QStringLiteral("middleware"), QString(),
                               QStringLiteral("x"), Instant{787654321.123456789}, {}};
        const QJsonObject json = note.toJson();
        QCOMPARE(json.value(u"followUps").toArray().size(), 0);
        QVERIFY(json.value(u"followUps").isArray());
        QCOMPARE(json.value(u"id").toString(), note.id.toString(QUuid::WithoutBraces).toUpper());
        const auto back = ReadingNote::fromJson(json);
        QVERIFY(back);
        QCOMPARE(*back, note);
        QCOMPARE(back->createdAt.sinceReferenceDate, 787654321.123456789);

        ReadingNote withFollowUps = note;
        withFollowUps.followUps = {{QUuid::createUuid(), QStringLiteral("q"), QStringLiteral("a")}};
        QCOMPARE(*ReadingNote::fromJson(withFollowUps.toJson()), withFollowUps);
        QVERIFY(!(withFollowUps == note));
    }

    void noteRejects_data() {
        QTest::addColumn<QByteArray>("json");
        const char* id = "\"id\":\"6F9619FF-8B86-D011-B42D-00C04FC964FF\"";
        auto with = [&](const char* rest) { return QByteArray("{") + id + "," + rest + "}"; };
        QTest::newRow("missing followUps")
            << with(R"("sourceText":"s","translation":"t","explanation":"e","createdAt":1)");
        QTest::newRow("null translation")
            << with(R"("sourceText":"s","translation":null,"explanation":"e","createdAt":1,"followUps":[])");
        QTest::newRow("date as string")
            << with(R"("sourceText":"s","translation":"t","explanation":"e","createdAt":"1","followUps":[])");
        QTest::newRow("bad follow-up") << with(
            R"("sourceText":"s","translation":"t","explanation":"e","createdAt":1,"followUps":[{"id":"x","question":"q","answer":"a"}])");
        QTest::newRow("braced id") << QByteArray(
            R"({"id":"{6F9619FF-8B86-D011-B42D-00C04FC964FF}","sourceText":"s","translation":"t","explanation":"e","createdAt":1,"followUps":[]})");
        QTest::newRow("id with trailing garbage") << QByteArray(
            R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FFxx","sourceText":"s","translation":"t","explanation":"e","createdAt":1,"followUps":[]})");
    }
    void noteRejects() {
        QFETCH(QByteArray, json);
        QVERIFY(!ReadingNote::fromJson(parse(json.constData())));
    }

    void noteAcceptsLowerCaseIdAndExtraKeys() {
        const auto note = ReadingNote::fromJson(parse(
            R"({"id":"6f9619ff-8b86-d011-b42d-00c04fc964ff","sourceText":"s","translation":"t","explanation":"e","createdAt":12,"followUps":[],"extra":1})"));
        QVERIFY(note);
        QCOMPARE(uuidText(note->id), QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
        QCOMPARE(note->createdAt.sinceReferenceDate, 12.0);
    }

    void context() {
        QVERIFY(ReadingContext::fromJson(parse(R"({"key":"k","displayName":"d","source":"filePath"})")));
        QVERIFY(!ReadingContext::fromJson(parse(R"({"key":"k","displayName":"d","source":"file"})")));
        QVERIFY(!ReadingContext::fromJson(parse(R"({"key":"k","source":"webURL"})")));
        const ReadingContext a{QStringLiteral("web-url:https://x"), QStringLiteral("x"),
                               ReadingContextSource::webURL};
        ReadingContext b = a;
        b.displayName = QStringLiteral("y");
        QVERIFY(!(a == b));
        QCOMPARE(*ReadingContext::fromJson(a.toJson()), a);
        QCOMPARE(a.toJson().value(u"source").toString(), QStringLiteral("webURL"));
    }

    void instantConversion() {
        const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        QCOMPARE(Instant::fromDateTime(reference).sinceReferenceDate, 0.0);
        QCOMPARE(Instant{1.5}.toDateTime(), reference.addMSecs(1500));
    }
};

QTEST_GUILESS_MAIN(ModelsTest)
#include "ModelsTest.moc"
