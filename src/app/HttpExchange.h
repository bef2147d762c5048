#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <QCoroTask>

class QNetworkAccessManager;

namespace norvexa {

// The one way the system talks HTTP: a 60 s transfer time-out, redirects never
// followed (a redirect is just a status), replies capped in size, and https
// required except for loopback hosts.
class HttpExchange {
public:
    static constexpr int timeoutMs = 60'000;
    static constexpr qint64 defaultMaxReplyBytes = 8 * 1024 * 1024;

    struct Reply {
        // NoError when an HTTP response arrived (whatever its status).
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QString errorString;
        bool tooLarge = false; // the reply passed the size cap; error is set too
        int status = 0;        // 0 when no HTTP response arrived
        QByteArray body;
        bool ok() const { return error == QNetworkReply::NoError && !tooLarge; }
    };

    // https anywhere; http only to localhost, 127.0.0.0/8 or ::1.
    static bool isAllowedUrl(const QUrl& url);
    static bool isLoopbackHost(const QString& host);

    // The request with the time-out and the no-redirect policy applied.
    static QNetworkRequest request(const QUrl& url);

    // Sends verb with body and awaits the whole reply. Never throws; a refused
    // address (see isAllowedUrl) gives ProtocolUnknownError without sending.
    static QCoro::Task<Reply> send(QNetworkAccessManager& network, QNetworkRequest request, QByteArray verb,
                                   QByteArray body, qint64 maxReplyBytes = defaultMaxReplyBytes);

    // The process-wide network access manager (created on first use, main thread).
    static QNetworkAccessManager& shared();
};

} // namespace norvexa
