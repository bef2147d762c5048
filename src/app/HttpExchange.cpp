#include "app/HttpExchange.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QPointer>

#include <QCoroNetworkReply>

#include <memory>

namespace norvexa {

bool HttpExchange::isLoopbackHost(const QString& host) {
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool HttpExchange::isAllowedUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"https" || (scheme == u"http" && isLoopbackHost(url.host()));
}

QNetworkRequest HttpExchange::request(const QUrl& url) {
    QNetworkRequest r(url);
    r.setTransferTimeout(timeoutMs);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return r;
}

QCoro::Task<HttpExchange::Reply> HttpExchange::send(QNetworkAccessManager& network, QNetworkRequest request,
                                                    QByteArray verb, QByteArray body, qint64 maxReplyBytes) {
    Reply result;
    if (!isAllowedUrl(request.url())) {
        result.error = QNetworkReply::ProtocolUnknownError;
        result.errorString = QStringLiteral("refused address: https is required except for loopback hosts");
        co_return result;
    }
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, verb, body));
    auto tooLarge = std::make_shared<bool>(false);
    QNetworkReply* raw = reply.get();
    auto check = [raw, tooLarge, maxReplyBytes] {
        const qint64 announced = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > maxReplyBytes || raw->bytesAvailable() > maxReplyBytes) {
            *tooLarge = true;
            raw->abort();
        }
    };
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, check);
    QObject::connect(raw, &QNetworkReply::readyRead, raw, check);

    co_await qCoro(raw).waitForFinished(std::chrono::milliseconds(timeoutMs + 5'000));

    if (*tooLarge) {
        result.tooLarge = true;
        result.error = QNetworkReply::UnknownContentError;
        result.errorString = QStringLiteral("reply larger than %1 bytes").arg(maxReplyBytes);
        co_return result;
    }
    if (!raw->isFinished()) {
        raw->abort();
        result.error = QNetworkReply::TimeoutError;
        result.errorString = QStringLiteral("timed out");
        co_return result;
    }
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.status = status.isValid() ? status.toInt() : 0;
    result.body = raw->readAll();
    // An HTTP error status is a response, not a transport failure.
    if (result.status == 0) {
        result.error =
            raw->error() == QNetworkReply::NoError ? QNetworkReply::UnknownNetworkError : raw->error();
        result.errorString = raw->errorString();
    }
    co_return result;
}

QNetworkAccessManager& HttpExchange::shared() {
    static QNetworkAccessManager* manager = new QNetworkAccessManager;
    return *manager;
}

} // namespace norvexa
