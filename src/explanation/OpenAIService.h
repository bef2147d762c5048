#pragma once

#include "app/AppConfig.h"
#include "reading/Protocols.h"

#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

#include <exception>
#include <functional>
#include <optional>
#include <string>

class QNetworkAccessManager;

namespace norvexa {

// The explanation service that talks to a chat-completions API: the vendor's
// endpoint with an API key, or the deployment's proxy with a client token and
// the signed-in user's ID token. The configuration is read once, at
// construction; nothing is logged and nothing is retried.
class OpenAIService : public AIExplaining {
public:
    // Source of the signed-in user's ID token for the proxy; absent when nobody is signed in.
    using TokenProvider = std::function<QCoro::Task<std::optional<QString>>()>;

    // Neither a usable proxy URL nor an API key is configured.
    class MissingKeyError : public std::exception {
    public:
        const char* what() const noexcept override;
    };

    // The service answered, but not with a usable reply. Carries no user-facing text.
    class ServiceError : public std::exception {
    public:
        enum class Kind { badStatus, malformedPayload, emptyResponse };

        static ServiceError badStatus(int status, QString body);
        static ServiceError malformedPayload(QString content);
        static ServiceError emptyResponse();

        Kind kind() const { return kind_; }
        int status() const { return status_; }           // badStatus only
        const QString& body() const { return text_; }    // badStatus: the reply body, or "<no body>"
        const QString& content() const { return text_; } // malformedPayload: the model's content
        const char* what() const noexcept override { return what_.c_str(); }

    private:
        ServiceError(Kind kind, int status, QString text);
        Kind kind_;
        int status_;
        QString text_;
        std::string what_;
    };

    // No HTTP response arrived: no connection, time-out, reply over the size cap.
    class TransportError : public std::exception {
    public:
        TransportError(QNetworkReply::NetworkError error, QString errorString, bool tooLarge);
        QNetworkReply::NetworkError error() const { return error_; }
        const QString& errorString() const { return errorString_; }
        bool tooLarge() const { return tooLarge_; }
        const char* what() const noexcept override { return what_.c_str(); }

    private:
        QNetworkReply::NetworkError error_;
        QString errorString_;
        bool tooLarge_;
        std::string what_;
    };

    // The reply is not a chat-completion object.
    class DecodingError : public std::exception {
    public:
        explicit DecodingError(std::string reason)
            : what_(std::move(reason)) {}
        const char* what() const noexcept override { return what_.c_str(); }

    private:
        std::string what_;
    };

    static QUrl defaultVendorEndpoint();

    // Reads NORVEXA_PROXY_URL, NORVEXA_CLIENT_TOKEN and OPENAI_API_KEY from one
    // snapshot of the environment and info.json. Throws MissingKeyError.
    OpenAIService(QString model, QNetworkAccessManager& network);
    OpenAIService(QString model, QNetworkAccessManager& network, const AppConfig::Sources& sources,
                  QUrl vendorEndpoint = defaultVendorEndpoint());

    void setFirebaseTokenProvider(TokenProvider provider) {
        settings_.firebaseTokenProvider = std::move(provider);
    }

    const QString& model() const { return settings_.model; }
    const QUrl& endpoint() const { return settings_.endpoint; }
    bool isProxyMode() const { return settings_.proxyMode; }

    QCoro::Task<ExplanationResult> explain(ExplanationRequest request) override;
    QCoro::Task<QString> followUp(QList<ChatTurn> transcript, QString language) override;

private:
    // Everything one request needs, copied into the request's coroutine so that
    // a call that outlives the service touches nothing of it.
    struct Settings {
        QString model;
        QUrl endpoint;
        QByteArray authorization; // the whole header value: "Bearer " and the token or key
        bool proxyMode = false;
        QPointer<QNetworkAccessManager> network;
        TokenProvider firebaseTokenProvider;
    };

    static QCoro::Task<ExplanationResult> explainWith(Settings settings, ExplanationRequest request);
    static QCoro::Task<QString> followUpWith(Settings settings, QList<ChatTurn> transcript, QString language);
    // Sends one request body and returns the first choice's content, untrimmed and not blank.
    static QCoro::Task<QString> complete(Settings settings, QByteArray body);

    Settings settings_;
};

} // namespace norvexa
