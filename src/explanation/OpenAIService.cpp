#include "explanation/OpenAIService.h"

#include "app/HttpExchange.h"
#include "app/TextRules.h"
#include "explanation/ExplanationPrompt.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QStringDecoder>

namespace norvexa {

namespace {

const QString proxyUrlKey = QStringLiteral("NORVEXA_PROXY_URL");
const QString clientTokenKey = QStringLiteral("NORVEXA_CLIENT_TOKEN");
const QString apiKeyKey = QStringLiteral("OPENAI_API_KEY");

// The proxy's chat URL: the base followed by one slash and v1/chat. Usable only
// when it parses with a host, and then https, or http to a loopback host: the
// tokens it receives must not cross the network in the clear.
std::optional<QUrl> proxyEndpoint(const QString& base) {
    const QUrl url(base + (base.endsWith(u'/') ? QStringLiteral("v1/chat") : QStringLiteral("/v1/chat")),
                   QUrl::StrictMode);
    if (!HttpExchange::isAllowedUrl(url))
        return std::nullopt;
    return url;
}

QJsonObject message(const QString& role, const QString& content) {
    return {{QStringLiteral("role"), role}, {QStringLiteral("content"), content}};
}

QByteArray requestBody(const QString& model, const QJsonArray& messages, bool jsonObjectFormat) {
    QJsonObject body{{QStringLiteral("model"), model}, {QStringLiteral("messages"), messages}};
    if (jsonObjectFormat)
        body.insert(QStringLiteral("response_format"),
                    QJsonObject{{QStringLiteral("type"), QStringLiteral("json_object")}});
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// The reply body as UTF-8 text, or "<no body>" when it is not valid UTF-8.
QString bodyText(const QByteArray& body) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    return decoder.hasError() ? QStringLiteral("<no body>") : text;
}

// The chat-completion reply: "choices", each with a "message" whose "content"
// is a string. Every choice must decode, although only the first is read.
QList<QString> decodeChoices(const QByteArray& body) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw OpenAIService::DecodingError("reply is not JSON: " + parseError.errorString().toStdString());
    if (!doc.isObject())
        throw OpenAIService::DecodingError("reply is not a JSON object");
    const QJsonValue choices = doc.object().value(QLatin1String("choices"));
    if (!choices.isArray())
        throw OpenAIService::DecodingError("reply has no \"choices\" array");
    QList<QString> contents;
    for (const QJsonValue& choice : choices.toArray()) {
        const QJsonValue messageValue = choice.toObject().value(QLatin1String("message"));
        if (!choice.isObject() || !messageValue.isObject())
            throw OpenAIService::DecodingError("a choice has no \"message\" object");
        const QJsonValue content = messageValue.toObject().value(QLatin1String("content"));
        if (!content.isString())
            throw OpenAIService::DecodingError("a choice's message has no \"content\" string");
        contents.append(content.toString());
    }
    return contents;
}

} // namespace

const char* OpenAIService::MissingKeyError::what() const noexcept {
    return "neither a usable NORVEXA_PROXY_URL nor OPENAI_API_KEY is configured";
}

OpenAIService::ServiceError::ServiceError(Kind kind, int status, QString text)
    : kind_(kind)
    , status_(status)
    , text_(std::move(text)) {
    // The texts stay out of what(): a body or content may echo the selection.
    switch (kind_) {
    case Kind::badStatus:
        what_ = "language-model service answered with HTTP status " + std::to_string(status_);
        break;
    case Kind::malformedPayload:
        what_ = "language-model reply is not the expected JSON object";
        break;
    case Kind::emptyResponse:
        what_ = "language-model reply is empty";
        break;
    }
}

OpenAIService::ServiceError OpenAIService::ServiceError::badStatus(int status, QString body) {
    return ServiceError(Kind::badStatus, status, std::move(body));
}

OpenAIService::ServiceError OpenAIService::ServiceError::malformedPayload(QString content) {
    return ServiceError(Kind::malformedPayload, 0, std::move(content));
}

OpenAIService::ServiceError OpenAIService::ServiceError::emptyResponse() {
    return ServiceError(Kind::emptyResponse, 0, {});
}

OpenAIService::TransportError::TransportError(QNetworkReply::NetworkError error, QString errorString,
                                              bool tooLarge)
    : error_(error)
    , errorString_(std::move(errorString))
    , tooLarge_(tooLarge) {
    // Qt's error text may quote the URL, so what() gives the code only.
    what_ = tooLarge_ ? std::string("language-model reply exceeds the size limit")
                      : "language-model request failed with network error " + std::to_string(int(error_));
}

QUrl OpenAIService::defaultVendorEndpoint() {
    return QUrl(QStringLiteral("https://api.openai.com/v1/chat/completions"));
}

OpenAIService::OpenAIService(QString model, QNetworkAccessManager& network)
    : OpenAIService(std::move(model), network, AppConfig::currentSources()) {}

OpenAIService::OpenAIService(QString model, QNetworkAccessManager& network, const AppConfig::Sources& sources,
                             QUrl vendorEndpoint) {
    settings_.model = std::move(model);
    settings_.network = &network;
    std::optional<QUrl> proxy;
    if (const auto base = AppConfig::value(proxyUrlKey, sources))
        proxy = proxyEndpoint(*base);
    if (proxy) {
        settings_.endpoint = *proxy;
        settings_.proxyMode = true;
        settings_.authorization =
            "Bearer " + AppConfig::value(clientTokenKey, sources).value_or(QString()).toUtf8();
        return;
    }
    const auto key = AppConfig::value(apiKeyKey, sources);
    if (!key)
        throw MissingKeyError();
    settings_.endpoint = std::move(vendorEndpoint);
    settings_.authorization = "Bearer " + key->toUtf8();
}

QCoro::Task<ExplanationResult> OpenAIService::explain(ExplanationRequest request) {
    return explainWith(settings_, std::move(request));
}

QCoro::Task<QString> OpenAIService::followUp(QList<ChatTurn> transcript, QString language) {
    return followUpWith(settings_, std::move(transcript), std::move(language));
}

QCoro::Task<ExplanationResult> OpenAIService::explainWith(Settings settings, ExplanationRequest request) {
    const QJsonArray messages{message(QStringLiteral("system"), ExplanationPrompt::system(request)),
                              message(QStringLiteral("user"), ExplanationPrompt::user(request))};
    const QByteArray body = requestBody(settings.model, messages, true);
    const QString content = co_await complete(std::move(settings), body);
    // The content as received: whitespace around the object is allowed, prose is not.
    const auto payload = ExplanationPrompt::Payload::decode(content.toUtf8());
    if (!payload)
        throw ServiceError::malformedPayload(content);
    co_return payload->result();
}

QCoro::Task<QString> OpenAIService::followUpWith(Settings settings, QList<ChatTurn> transcript,
                                                 QString language) {
    QJsonArray messages{message(QStringLiteral("system"), ExplanationPrompt::followUpSystem(language))};
    for (const ChatTurn& turn : transcript)
        messages.append(
            message(turn.role == ChatTurn::Role::user ? QStringLiteral("user") : QStringLiteral("assistant"),
                    turn.text));
    const QByteArray body = requestBody(settings.model, messages, false);
    const QString content = co_await complete(std::move(settings), body);
    co_return text::trimmed(content);
}

QCoro::Task<QString> OpenAIService::complete(Settings settings, QByteArray body) {
    QNetworkRequest request = HttpExchange::request(settings.endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", settings.authorization);
    // Only the proxy gets the user's ID token; the vendor never sees it.
    if (settings.proxyMode && settings.firebaseTokenProvider) {
        const std::optional<QString> token = co_await settings.firebaseTokenProvider();
        if (token)
            request.setRawHeader("X-Firebase-Token", token->toUtf8());
    }
    if (!settings.network)
        throw TransportError(QNetworkReply::OperationCanceledError, QStringLiteral("network access is gone"),
                             false);

    const HttpExchange::Reply reply = co_await HttpExchange::send(*settings.network, request, "POST", body);
    if (!reply.ok())
        throw TransportError(reply.error, reply.errorString, reply.tooLarge);
    // Redirects are not followed, so they land here too.
    if (reply.status < 200 || reply.status > 299)
        throw ServiceError::badStatus(reply.status, bodyText(reply.body));

    const QList<QString> contents = decodeChoices(reply.body);
    if (contents.isEmpty() || text::isBlank(contents.first()))
        throw ServiceError::emptyResponse();
    co_return contents.first();
}

} // namespace norvexa
