#pragma once

// The token service on 127.0.0.1: POST /v1/token?key=<key> with a form body
// trades a refresh token for an ID token and a new (rotated) refresh token.

#include "fakes/FakeHttpServer.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace norvexa::fakes {

class FakeTokenService {
public:
    FakeHttpServer server;
    QString apiKey = QStringLiteral("test-api-key");
    QString expiresIn = QStringLiteral("3600");
    QHash<QString, QString> refreshTokens; // valid refresh token -> uid
    QHash<QString, QString> idTokens;      // issued ID token -> uid
    int issued = 0;

    FakeTokenService() {
        server.handler = [this](const RecordedRequest& request) { return answer(request); };
    }

    static QHash<QString, QString> formFields(const QByteArray& body) {
        QHash<QString, QString> fields;
        for (const QByteArray& pair : body.split('&')) {
            const qsizetype eq = pair.indexOf('=');
            auto decode = [](QByteArray part) { return QUrl::fromPercentEncoding(part.replace('+', ' ')); };
            fields.insert(decode(pair.left(eq)), eq < 0 ? QString() : decode(pair.mid(eq + 1)));
        }
        return fields;
    }

    static ScriptedReply error(int status, const QString& message) {
        return ScriptedReply::json(
            status, QJsonDocument(QJsonObject{{QStringLiteral("error"),
                                               QJsonObject{{QStringLiteral("code"), status},
                                                           {QStringLiteral("message"), message}}}})
                        .toJson(QJsonDocument::Compact));
    }

private:
    ScriptedReply answer(const RecordedRequest& request) {
        if (request.method != "POST" || !request.target.startsWith("/v1/token?"))
            return {404, {}, {}, false, 0};
        if (request.target != "/v1/token?key=" + QUrl::toPercentEncoding(apiKey))
            return error(400, QStringLiteral("API key not valid. Please pass a valid API key."));
        const auto fields = formFields(request.body);
        const QString token = fields.value(QStringLiteral("refresh_token"));
        if (fields.value(QStringLiteral("grant_type")) != u"refresh_token" || !refreshTokens.contains(token))
            return error(400, QStringLiteral("INVALID_REFRESH_TOKEN"));
        const QString uid = refreshTokens.take(token);
        ++issued;
        const QString idToken = QStringLiteral("id-%1-%2").arg(uid).arg(issued);
        const QString rotated = QStringLiteral("refresh-%1-%2").arg(uid).arg(issued);
        refreshTokens.insert(rotated, uid);
        idTokens.insert(idToken, uid);
        return ScriptedReply::json(200, QJsonDocument(QJsonObject{{QStringLiteral("id_token"), idToken},
                                                                  {QStringLiteral("refresh_token"), rotated},
                                                                  {QStringLiteral("expires_in"), expiresIn},
                                                                  {QStringLiteral("user_id"), uid}})
                                            .toJson(QJsonDocument::Compact));
    }
};

} // namespace norvexa::fakes
