#pragma once

// The notes backend on 127.0.0.1: <base>:executeMutation|executeQuery?key=<key>
// with "X-Firebase-Auth-Token" naming the user. Keeps notes and follow-ups per
// user, refuses a repeated note id like a unique constraint does.

#include "fakes/FakeHttpServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace norvexa::fakes {

class FakeDataConnectBackend {
public:
    struct FollowUp {
        QString id, question, answer;
    };
    struct Note {
        QString id, sourceText, translation, explanation, createdAt;
        QList<FollowUp> followUps;
    };

    FakeHttpServer server;
    QString apiKey = QStringLiteral("test-api-key");
    QString path = QStringLiteral("/v1/projects/p/locations/l/services/notes/connectors/history");
    std::function<std::optional<QString>(const QString& token)> userForToken;
    QHash<QString, QList<Note>> notes; // uid -> notes in creation order
    QHash<QString, QJsonObject> profiles;
    int served = 0;

    FakeDataConnectBackend() {
        server.handler = [this](const RecordedRequest& request) { return answer(request); };
    }
    QString baseUrl() const { return server.baseUrl() + path; }

    static QByteArray compact(const QJsonObject& object) {
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }

private:
    ScriptedReply answer(const RecordedRequest& request) {
        ++served;
        const QByteArray prefix = path.toUtf8() + ':';
        const QByteArray suffix = "?key=" + QUrl::toPercentEncoding(apiKey);
        if (request.method != "POST" || !request.target.startsWith(prefix) ||
            !request.target.endsWith(suffix))
            return ScriptedReply::json(404, R"({"error":{"message":"not found"}})");
        const QByteArray kind =
            request.target.mid(prefix.size(), request.target.size() - prefix.size() - suffix.size());
        const std::optional<QString> uid =
            userForToken ? userForToken(QString::fromUtf8(request.header("x-firebase-auth-token")))
                         : std::nullopt;
        if (!uid)
            return ScriptedReply::json(
                401, R"({"error":{"code":401,"message":"unauthenticated","status":"UNAUTHENTICATED"}})");
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QString operation = body.value(u"operationName").toString();
        const QJsonObject variables = body.value(u"variables").toObject();
        QList<Note>& mine = notes[*uid];

        if (operation == u"CreateNote" && kind == "executeMutation") {
            const QString id = variables.value(u"id").toString();
            for (const Note& n : mine)
                if (n.id == id)
                    return ScriptedReply::json(400, "{\"error\":{\"code\":400,\"message\":\"duplicate key "
                                                    "value violates unique constraint note_pkey\","
                                                    "\"status\":\"FAILED_PRECONDITION\"}}");
            mine.append({id,
                         variables.value(u"sourceText").toString(),
                         variables.value(u"translation").toString(),
                         variables.value(u"explanation").toString(),
                         QStringLiteral("2024-05-01T10:00:%1.250Z").arg(mine.size(), 2, 10, QLatin1Char('0')),
                         {}});
            return ScriptedReply::json(
                200, compact({{"data", QJsonObject{{"note_insert", QJsonObject{{"id", id}}}}}}));
        }
        if (operation == u"AddFollowUp" && kind == "executeMutation") {
            for (Note& n : mine) {
                if (n.id == variables.value(u"noteId").toString()) {
                    const QString id = QStringLiteral("f%1").arg(n.followUps.size());
                    n.followUps.append(
                        {id, variables.value(u"question").toString(), variables.value(u"answer").toString()});
                    return ScriptedReply::json(
                        200, compact({{"data", QJsonObject{{"followUp_insert", QJsonObject{{"id", id}}}}}}));
                }
            }
            return ScriptedReply::json(200, R"({"errors":[{"message":"note not found"}],"data":null})");
        }
        if (operation == u"ListNotes" && kind == "executeQuery") {
            QJsonArray list;
            for (const Note& n : mine) {
                QJsonArray followUps;
                for (const FollowUp& f : n.followUps)
                    followUps.append(
                        QJsonObject{{"id", f.id}, {"question", f.question}, {"answer", f.answer}});
                list.append(QJsonObject{{"id", QString(n.id).remove(u'-')},
                                        {"sourceText", n.sourceText},
                                        {"translation", n.translation},
                                        {"explanation", n.explanation},
                                        {"createdAt", n.createdAt},
                                        {"followUps_on_note", followUps}});
            }
            return ScriptedReply::json(200, compact({{"data", QJsonObject{{"notes", list}}}}));
        }
        if (operation == u"UpsertProfile" && kind == "executeMutation") {
            profiles.insert(*uid, variables);
            return ScriptedReply::json(
                200, compact({{"data", QJsonObject{{"profile_upsert", QJsonObject{{"id", *uid}}}}}}));
        }
        return ScriptedReply::json(400, R"({"errors":[{"message":"unknown operation"}]})");
    }
};

} // namespace norvexa::fakes
