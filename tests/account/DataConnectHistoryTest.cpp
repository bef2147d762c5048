#include "account/DataConnectHistory.h"
#include "fakes/AwaitTask.h"
#include "fakes/FakeAccountSession.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/LogCapture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QtTest>

using namespace norvexa;
using fakes::ScriptedReply;

namespace {
const QString listPrefix = QStringLiteral("norvexa: history list failed — ");
const QString createPrefix = QStringLiteral("norvexa: history create failed — ");
const QUuid noteId = QUuid("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");

struct Rig {
    fakes::FakeHttpServer server;
    fakes::FakeAccountSession auth;
    QNetworkAccessManager network;
    DataConnectHistory history{auth, network};
    QString base;

    explicit Rig(const QString& path = QStringLiteral("/v1/connectors/notes")) {
        base = server.baseUrl() + path;
        qputenv("NORVEXA_DATACONNECT_URL", base.toUtf8());
        qputenv("FIREBASE_API_KEY", "test-api-key");
    }
    void answer(ScriptedReply reply) {
        server.enqueue(reply);
        if (reply.closeWithoutReply) // Qt sends once more after a dropped connection
            server.enqueue(reply);
    }
    QJsonObject body(int i = 0) const { return QJsonDocument::fromJson(server.requests.at(i).body).object(); }
};

ReadingNote sampleNote() {
    return {noteId, "Bonjour", "Hello", "A greeting.", Instant{7.5}, {}};
}

QJsonObject remote(const QString& id, const QString& createdAt = "2024-05-01T10:00:00.250Z") {
    return QJsonObject{{"id", id},           {"sourceText", "s"},      {"translation", "t"},
                       {"explanation", "e"}, {"createdAt", createdAt}, {"followUps_on_note", QJsonArray{}}};
}

QByteArray listAnswer(const QJsonArray& notes) {
    return QJsonDocument(QJsonObject{{"data", QJsonObject{{"notes", notes}}}}).toJson(QJsonDocument::Compact);
}
} // namespace

class DataConnectHistoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withoutConfigurationNothingIsSent_data() {
        QTest::addColumn<QString>("missing");
        QTest::newRow("no backend address") << "NORVEXA_DATACONNECT_URL";
        QTest::newRow("no API key") << "FIREBASE_API_KEY";
    }
    void withoutConfigurationNothingIsSent() {
        QFETCH(QString, missing);
        Rig rig;
        qunsetenv(missing.toUtf8());
        fakes::LogCapture log;
        QCOMPARE(fakes::awaitTask(rig.history.createNote(sampleNote())), false);
        QCOMPARE(fakes::awaitTask(rig.history.saveProfile("a", "b", "c")), false);
        QCOMPARE(fakes::awaitTask(rig.history.list()), QList<ReadingNote>());
        QCOMPARE(
            fakes::awaitTask(rig.history.addFollowUps(noteId, {{QUuid::createUuid(), "q", "a"}})).allAccepted,
            false);
        QCOMPARE(fakes::awaitTask(rig.history.addFollowUps(noteId, {})).allAccepted, true);
        QCOMPARE(rig.server.requests.size(), 0);
        QCOMPARE(rig.auth.tokenRequests, 0);
        QVERIFY(log.lines.isEmpty());
    }

    void requestForm_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain base") << "/v1/connectors/notes";
        QTest::newRow("base ending in a slash") << "/v1/connectors/notes/";
    }
    void requestForm() {
        QFETCH(QString, path);
        Rig rig(path);
        rig.answer(ScriptedReply::json(200, R"({"data":{"note_insert":{"id":"x"}}})"));
        QVERIFY(fakes::awaitTask(rig.history.createNote(sampleNote())));
        const auto& request = rig.server.requests.at(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, (path + ":executeMutation?key=test-api-key").toUtf8());
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
        QCOMPARE(request.header("x-firebase-auth-token"), QByteArray("id-token-alice"));
        QCOMPARE(rig.body(),
                 (QJsonObject{{"operationName", "CreateNote"},
                              {"variables", QJsonObject{{"id", "6f9619ff-8b86-d011-b42d-00c04fc964ff"},
                                                        {"sourceText", "Bonjour"},
                                                        {"translation", "Hello"},
                                                        {"explanation", "A greeting."}}}}));

        rig.answer(ScriptedReply::json(200, R"({"data":{"notes":[]}})"));
        QVERIFY(fakes::awaitTask(rig.history.list()).isEmpty());
        QCOMPARE(rig.server.requests.at(1).target, (path + ":executeQuery?key=test-api-key").toUtf8());
        QCOMPARE(rig.body(1), (QJsonObject{{"operationName", "ListNotes"}, {"variables", QJsonObject{}}}));
    }

    void profileVariables() {
        Rig rig;
        for (int i = 0; i < 3; ++i)
            rig.answer(ScriptedReply::json(200, R"({"data":{"profile_upsert":{"id":"u"}}})"));
        QVERIFY(fakes::awaitTask(rig.history.saveProfile(std::nullopt, "engineer", std::nullopt)));
        QVERIFY(fakes::awaitTask(rig.history.saveProfile(std::nullopt, "", std::nullopt)));
        QVERIFY(fakes::awaitTask(rig.history.saveProfile(std::nullopt, std::nullopt, std::nullopt)));
        QCOMPARE(rig.body(0), (QJsonObject{{"operationName", "UpsertProfile"},
                                           {"variables", QJsonObject{{"role", "engineer"}}}}));
        QCOMPARE(rig.body(1).value("variables").toObject(), (QJsonObject{{"role", ""}}));
        QCOMPARE(rig.body(2).value("variables").toObject(), QJsonObject{});
        QCOMPARE(rig.server.requests.at(0).target,
                 QByteArray("/v1/connectors/notes:executeMutation?key=test-api-key"));
    }

    void apiKeyIsEncodedAsQueryValue() {
        Rig rig;
        qputenv("FIREBASE_API_KEY", "a&b=c+d");
        rig.answer(ScriptedReply::json(200, R"({"data":{"notes":[]}})"));
        fakes::awaitTask(rig.history.list());
        QCOMPARE(rig.server.requests.at(0).target,
                 QByteArray("/v1/connectors/notes:executeQuery?key=a%26b%3Dc%2Bd"));
    }

    void insecureBackendIsRefused() {
        Rig rig;
        qputenv("NORVEXA_DATACONNECT_URL", "http://notes.example.com/v1");
        fakes::LogCapture log;
        QVERIFY(fakes::awaitTask(rig.history.list()).isEmpty());
        QCOMPARE(log.lines, QStringList{listPrefix + "bad URL"});
    }

    // Every way a request fails, as the list's log line shows it.
    void failureRows_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("session"); // "", "signed out" or a token failure
        QTest::addColumn<QString>("line");    // the whole line; a trailing "*" matches any rest
        QTest::newRow("500, empty body") << ScriptedReply{500, {}, {}, false, 0} << "" << listPrefix;
        QTest::newRow("403, error body")
            << ScriptedReply::json(403, R"({"error":{"code":403,"message":"denied"}})") << ""
            << listPrefix + R"({"error":{"code":403,"message":"denied"}})";
        QTest::newRow("500, not UTF-8")
            << ScriptedReply{500, "\xff\xfe", {}, false, 0} << "" << listPrefix + "HTTP 500";
        QTest::newRow("errors and data")
            << ScriptedReply::json(200, R"({"errors":[{"message":"a"},{"message":"b"}],"data":{"notes":[]}})")
            << "" << listPrefix + "a; b";
        QTest::newRow("errors empty, data null") << ScriptedReply::json(200, R"({"errors":[],"data":null})")
                                                 << "" << listPrefix + "empty response";
        QTest::newRow("no data") << ScriptedReply::json(200, R"({})") << "" << listPrefix + "empty response";
        QTest::newRow("not JSON") << ScriptedReply::json(200, "<html>") << ""
                                  << listPrefix + "The answer could not be read: *";
        QTest::newRow("error without message")
            << ScriptedReply::json(200, R"({"errors":[{"code":1}],"data":{"notes":[]}})") << ""
            << listPrefix + "The answer could not be read: *";
        QTest::newRow("control characters and %")
            << ScriptedReply::json(200, R"({"errors":[{"message":"100% bad\nline %s"}]})") << ""
            << listPrefix + "100% bad\\nline %s";
        QTest::newRow("signed out") << ScriptedReply{} << "signed out"
                                    << listPrefix + "user authentication required";
        QTest::newRow("token failure") << ScriptedReply{} << "TOKEN_EXPIRED" << listPrefix + "TOKEN_EXPIRED";
        QTest::newRow("no reply") << ScriptedReply{0, {}, {}, true, 0} << "" << listPrefix + "*";
    }
    void failureRows() {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, session);
        QFETCH(QString, line);
        Rig rig;
        if (session == u"signed out")
            rig.auth.signedIn = false;
        else if (!session.isEmpty())
            rig.auth.tokenFailure = session;
        else
            rig.answer(reply);
        fakes::LogCapture log;
        QCOMPARE(fakes::awaitTask(rig.history.list()), QList<ReadingNote>());
        QCOMPARE(log.lines.size(), 1);
        if (line.endsWith(u'*'))
            QVERIFY2(log.lines[0].startsWith(line.chopped(1)) && log.lines[0].size() > line.size() - 1,
                     qPrintable(log.lines[0]));
        else
            QCOMPARE(log.lines[0], line);
        if (!session.isEmpty())
            QCOMPARE(rig.server.requests.size(), 0);
        QVERIFY(!log.mentions("test-api-key"));
        QVERIFY(!log.mentions("id-token-alice"));
    }

    void longDescriptionIsCut() {
        Rig rig;
        rig.answer(ScriptedReply{500, QByteArray(5000, 'x'), {}, false, 0});
        fakes::LogCapture log;
        fakes::awaitTask(rig.history.list());
        QCOMPARE(log.lines.value(0), listPrefix + QString(2048, u'x'));
    }

    // Only the backend's own word makes a failed creation count as "already there".
    void duplicateRule_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("tokenFailure");
        QTest::addColumn<bool>("created");
        QTest::addColumn<bool>("logged");
        QTest::newRow("unique constraint status")
            << ScriptedReply::json(
                   400, R"({"error":{"message":"duplicate key value violates unique constraint"}})")
            << "" << true << false;
        QTest::newRow("DUPLICATE KEY in errors")
            << ScriptedReply::json(200, R"({"errors":[{"message":"DUPLICATE KEY"}]})") << "" << true << false;
        QTest::newRow("already exists")
            << ScriptedReply::json(409, "Note already exists") << "" << true << false;
        QTest::newRow("constraint") << ScriptedReply::json(200,
                                                           R"({"errors":[{"message":"Constraint failed"}]})")
                                    << "" << true << false;
        QTest::newRow("other server failure") << ScriptedReply::json(500, "internal") << "" << false << true;
        QTest::newRow("insert without id")
            << ScriptedReply::json(200, R"({"data":{"note_insert":{}}})") << "" << false << true;
        QTest::newRow("no reply") << ScriptedReply{0, {}, {}, true, 0} << "" << false << true;
        QTest::newRow("token failure naming a constraint")
            << ScriptedReply{} << "unique constraint on token cache" << false << true;
    }
    void duplicateRule() {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, tokenFailure);
        QFETCH(bool, created);
        QFETCH(bool, logged);
        Rig rig;
        rig.auth.tokenFailure = tokenFailure;
        if (tokenFailure.isEmpty())
            rig.answer(reply);
        fakes::LogCapture log;
        QCOMPARE(fakes::awaitTask(rig.history.createNote(sampleNote())), created);
        QCOMPARE(log.lines.size(), logged ? 1 : 0);
        if (logged)
            QVERIFY(log.lines[0].startsWith(createPrefix));
    }

    void followUpsStopAtTheFirstRefusal() {
        Rig rig;
        rig.answer(ScriptedReply::json(200, R"({"data":{"followUp_insert":{"id":"1"}}})"));
        rig.answer(ScriptedReply::json(200, R"({"errors":[{"message":"refused"}]})"));
        fakes::LogCapture log;
        const auto upload =
            fakes::awaitTask(rig.history.addFollowUps(noteId, {{QUuid::createUuid(), "q1", "a1"},
                                                               {QUuid::createUuid(), "q2", "a2"},
                                                               {QUuid::createUuid(), "q3", "a3"}}));
        QCOMPARE(upload.allAccepted, false);
        QCOMPARE(upload.accepted, 1);
        QCOMPARE(rig.server.requests.size(), 2);
        QCOMPARE(log.lines, QStringList{"norvexa: follow-up upload failed — refused"});
        QCOMPARE(rig.body(0),
                 (QJsonObject{{"operationName", "AddFollowUp"},
                              {"variables", QJsonObject{{"noteId", "6f9619ff-8b86-d011-b42d-00c04fc964ff"},
                                                        {"question", "q1"},
                                                        {"answer", "a1"}}}}));
    }

    void listConversion() {
        Rig rig;
        QJsonObject full = remote("6f9619ff8b86d011b42d00c04fc964ff");
        full["followUps_on_note"] =
            QJsonArray{QJsonObject{{"id", "f1"}, {"question", "q1"}, {"answer", "a1"}},
                       QJsonObject{{"id", "f2"}, {"question", "q2"}, {"answer", "a2"}}};
        QJsonObject nullTranslation = remote("6F96-19FF8B86D011-B42D00C04FC964FE", "2024-05-01T10:00:00Z");
        nullTranslation["translation"] = QJsonValue::Null;
        QJsonObject noTranslation = remote("6f9619ff8b86d011b42d00c04fc964f", "2024-05-01T12:00:00.5+02:00");
        noTranslation.remove("translation");
        const QByteArray answer = listAnswer(
            {full, nullTranslation, noTranslation, remote("6f9619ff8b86d011b42d00c04fc964fzz", "yesterday")});
        rig.answer(ScriptedReply::json(200, answer));
        rig.answer(ScriptedReply::json(200, answer));
        const double before = Instant::now().sinceReferenceDate;
        const QList<ReadingNote> notes = fakes::awaitTask(rig.history.list());
        const QList<ReadingNote> again = fakes::awaitTask(rig.history.list());
        QCOMPARE(notes.size(), 4);

        QCOMPARE(notes[0].id, QUuid("{6f9619ff-8b86-d011-b42d-00c04fc964ff}"));
        QCOMPARE(notes[0].translation, QString("t"));
        const double tenAm =
            double(QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc()).toSecsSinceEpoch() -
                   Instant::referenceDateUnixSeconds);
        QCOMPARE(notes[0].createdAt.sinceReferenceDate, tenAm + 0.25);
        QCOMPARE(notes[0].followUps.size(), 2);
        QCOMPARE(notes[0].followUps[0].question, QString("q1"));
        QCOMPARE(notes[0].followUps[1].answer, QString("a2"));
        QVERIFY(notes[0].followUps[0].id != again[0].followUps[0].id); // new ids at every listing

        QCOMPARE(notes[1].id, QUuid("{6f9619ff-8b86-d011-b42d-00c04fc964fe}")); // hyphens elsewhere
        QCOMPARE(notes[1].translation, QString(""));
        QCOMPARE(notes[1].createdAt.sinceReferenceDate, tenAm); // no fraction: the same instant
        QCOMPARE(notes[2].translation, QString(""));
        QCOMPARE(notes[2].createdAt.sinceReferenceDate, tenAm + 0.5); // 12:00 at +02:00
        QVERIFY(!notes[2].id.isNull());                               // 31 digits: a new id
        QVERIFY(notes[2].id != again[2].id);
        QVERIFY(notes[3].id != again[3].id);                      // 34 characters
        QVERIFY(notes[3].createdAt.sinceReferenceDate >= before); // unreadable date: the time of the listing
    }

    void undecodableListing_data() {
        QTest::addColumn<QByteArray>("answer");
        QJsonObject noExplanation = remote("a");
        noExplanation.remove("explanation");
        QJsonObject numberTranslation = remote("a");
        numberTranslation["translation"] = 3;
        QJsonObject noFollowUps = remote("a");
        noFollowUps.remove("followUps_on_note");
        QJsonObject badFollowUp = remote("a");
        badFollowUp["followUps_on_note"] = QJsonArray{QJsonObject{{"id", "f"}, {"question", "q"}}};
        QTest::newRow("notes missing") << QByteArray(R"({"data":{}})");
        QTest::newRow("notes null") << QByteArray(R"({"data":{"notes":null}})");
        QTest::newRow("a note without explanation") << listAnswer({remote("b"), noExplanation});
        QTest::newRow("translation a number") << listAnswer({numberTranslation});
        QTest::newRow("follow-ups missing") << listAnswer({noFollowUps});
        QTest::newRow("follow-up without answer") << listAnswer({badFollowUp});
    }
    void undecodableListing() {
        QFETCH(QByteArray, answer);
        Rig rig;
        rig.answer(ScriptedReply::json(200, answer));
        fakes::LogCapture log;
        QCOMPARE(fakes::awaitTask(rig.history.list()), QList<ReadingNote>());
        QCOMPARE(log.lines.size(), 1);
        QVERIFY(log.lines[0].startsWith(listPrefix));
    }

    void uuidFromDataConnect_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("uuid"); // "" = absent
        const QString id = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
        QTest::newRow("standard") << id << id;
        QTest::newRow("lower case") << id.toLower() << id;
        QTest::newRow("no hyphens") << QString(id).remove('-') << id;
        QTest::newRow("hyphens elsewhere") << "6F-9619FF8B86D011B42D00C04FC964-FF" << id;
        QTest::newRow("31 digits") << QString(id).remove('-').chopped(1) << "";
        QTest::newRow("33 digits") << QString(id).remove('-') + "0"
                                   << "";
        QTest::newRow("not hexadecimal") << QString(id).remove('-').replace(0, 1, "G") << "";
        QTest::newRow("braces") << "{" + id + "}"
                                << "";
        QTest::newRow("blank") << " " + id << "";
    }
    void uuidFromDataConnect() {
        QFETCH(QString, text);
        QFETCH(QString, uuid);
        const auto parsed = DataConnectHistory::uuidFromDataConnect(text);
        QCOMPARE(parsed.has_value(), !uuid.isEmpty());
        if (parsed)
            QCOMPARE(*parsed, QUuid(uuid));
    }

    void internetDateTime_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("offsetFromTenAm"); // NaN = unreadable
        const double no = std::nan("");
        QTest::newRow("fraction, Z") << "2024-05-01T10:00:00.123Z" << 0.123;
        QTest::newRow("no fraction") << "2024-05-01T10:00:00Z" << 0.0;
        QTest::newRow("offset") << "2024-05-01T11:30:00.5+01:30" << 0.5;
        QTest::newRow("negative offset") << "2024-05-01T09:00:01-01:00" << 1.0;
        QTest::newRow("lower-case t") << "2024-05-01t10:00:00Z" << no;
        QTest::newRow("no zone") << "2024-05-01T10:00:00.1" << no;
        QTest::newRow("bad month") << "2024-13-01T10:00:00Z" << no;
        QTest::newRow("bad hour") << "2024-05-01T25:00:00Z" << no;
        QTest::newRow("date only") << "2024-05-01" << no;
    }
    void internetDateTime() {
        QFETCH(QString, text);
        QFETCH(double, offsetFromTenAm);
        const auto instant = DataConnectHistory::parseInternetDateTime(text);
        QCOMPARE(instant.has_value(), !std::isnan(offsetFromTenAm));
        if (instant) {
            const double tenAm =
                double(QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc()).toSecsSinceEpoch() -
                       Instant::referenceDateUnixSeconds);
            QCOMPARE(instant->sinceReferenceDate, tenAm + offsetFromTenAm);
        }
    }
};

QTEST_GUILESS_MAIN(DataConnectHistoryTest)
#include "DataConnectHistoryTest.moc"
