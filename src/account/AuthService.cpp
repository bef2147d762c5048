#include "account/AuthService.h"

#include "account/AccountSettings.h"
#include "account/AuthError.h"
#include "app/AppConfig.h"
#include "app/BuiltInTexts.h"
#include "app/HttpExchange.h"
#include "app/UserPreferences.h"
#include "platform/SecretStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <QCoroSignal>

#include <cmath>

namespace norvexa {

namespace {
const QString apiKeyName = QStringLiteral("FIREBASE_API_KEY");

// Keeps the key out of texts that reach the user or a log.
QString withoutKey(QString text, const QString& key) {
    if (!key.isEmpty()) {
        text.replace(key, QStringLiteral("<key>"));
        text.replace(QString::fromLatin1(QUrl::toPercentEncoding(key)), QStringLiteral("<key>"));
    }
    return text;
}
} // namespace

AuthService::AuthService(platform::SecretStore& secrets, platform::UrlOpener& opener,
                         QNetworkAccessManager& network, Options options, QObject* parent)
    : QObject(parent)
    , secrets_(secrets)
    , opener_(opener)
    , network_(network)
    , options_(std::move(options)) {
    forgetSession();
    restore();
}

AuthService::AuthService(platform::SecretStore& secrets, platform::UrlOpener& opener,
                         QNetworkAccessManager& network, QObject* parent)
    : AuthService(secrets, opener, network, Options{}, parent) {}

AuthService::~AuthService() = default;

QDateTime AuthService::now() const {
    return options_.clock ? options_.clock() : QDateTime::currentDateTimeUtc();
}

QString AuthService::language() const {
    return options_.preferredLanguage ? options_.preferredLanguage()
                                      : UserPreferences().preferredOutputLanguage();
}

void AuthService::setUser(std::optional<User> user) {
    if (user_ == user)
        return;
    user_ = std::move(user);
    Q_EMIT userChanged();
}

void AuthService::setWorking(bool working) {
    if (isWorking_ == working)
        return;
    isWorking_ = working;
    Q_EMIT isWorkingChanged();
}

void AuthService::forgetSession() {
    refreshToken_.reset();
    cachedIDToken_.reset();
    idTokenExpiry_ = QDateTime(); // no expiry: nothing is cached
}

QCoro::Task<> AuthService::restore() {
    QPointer<AuthService> self(this);
    const quint64 epoch = sessionEpoch_;
    try {
        const auto refreshToken = co_await secrets_.get(refreshTokenItem);
        std::optional<QString> uid, email;
        if (self && refreshToken)
            uid = co_await secrets_.get(uidItem);
        if (self && uid)
            email = co_await secrets_.get(emailItem);
        if (!self)
            co_return;
        // A sign-in or sign-out made meanwhile is newer than what was saved.
        if (email && epoch == sessionEpoch_) {
            refreshToken_ = *refreshToken;
            setUser(User{*uid, *email});
        }
    } catch (...) {
        // A store that fails to read leaves the service signed out.
    }
    if (!self)
        co_return;
    restored_ = true;
    Q_EMIT restoreFinished();
}

QCoro::Task<> AuthService::restored() {
    if (!restored_)
        co_await qCoro(this, &AuthService::restoreFinished);
}

QCoro::Task<> AuthService::writeSecret(QString value, QString account) {
    try {
        co_await secrets_.set(std::move(value), std::move(account));
    } catch (...) {
        // Secret-store failures are not reported; the next launch starts signed out.
    }
}

QCoro::Task<> AuthService::signInWithGoogle() {
    QPointer<AuthService> self(this);
    if (!AppConfig::value(apiKeyName))
        throw AuthError::notConfigured();

    const quint64 attempt = ++signInAttempt_;
    // Only the newest attempt decides isWorking: a replaced one ends quietly.
    auto endAttempt = [self, attempt] {
        if (self && self->signInAttempt_ == attempt)
            self->setWorking(false);
    };
    setWorking(true);

    std::optional<GoogleOAuth::QueryItems> items;
    {
        GoogleOAuth oauth(opener_, AccountSettings::signInPage(), options_.signInWaitLimit);
        items = co_await oauth.run();
    }
    if (!self)
        co_return;
    const QString refreshToken = items ? items->value(QStringLiteral("refreshToken")) : QString();
    const QString uid = items ? items->value(QStringLiteral("uid")) : QString();
    if (refreshToken.isEmpty() || uid.isEmpty()) {
        endAttempt();
        throw AuthError::server(texts::signInDidNotFinish.in(language()));
    }
    const QString email = items->value(QStringLiteral("email"));

    const quint64 epoch = ++sessionEpoch_;
    forgetSession(); // an earlier user's ID token must not serve the new user
    refreshToken_ = refreshToken;
    setUser(User{uid, email});

    const QList<std::pair<QString, QString>> writes{
        {refreshToken, refreshTokenItem}, {uid, uidItem}, {email, emailItem}};
    for (const auto& [value, account] : writes) {
        co_await writeSecret(value, account);
        if (!self)
            co_return;
        if (epoch != sessionEpoch_) { // signed out meanwhile: write nothing more
            endAttempt();
            throw AuthError::server(texts::signInDidNotFinish.in(language()));
        }
    }

    try {
        co_await refreshIDToken();
    } catch (...) {
        endAttempt();
        throw;
    }
    if (!self)
        co_return;
    if (epoch == sessionEpoch_ && onSignedIn)
        onSignedIn();
    endAttempt();
}

void AuthService::signOut() {
    ++sessionEpoch_;
    forgetSession();
    setUser(std::nullopt);
    [](platform::SecretStore* secrets) -> QCoro::Task<> {
        for (const QString& account : {refreshTokenItem, uidItem, emailItem}) {
            try {
                co_await secrets->remove(account);
            } catch (...) {
                // A failed delete leaves the item; nothing is reported.
            }
        }
    }(&secrets_);
}

QCoro::Task<std::optional<QString>> AuthService::idToken() {
    QPointer<AuthService> self(this);
    co_await restored();
    if (!self || !refreshToken_)
        co_return std::nullopt;
    if (cachedIDToken_ && idTokenExpiry_.isValid() &&
        now().msecsTo(idTokenExpiry_) > qint64(idTokenMargin.count()) * 1000)
        co_return std::optional<QString>(cachedIDToken_); // a copy: g++ 12 moves from a co_returned member
    co_await refreshIDToken();
    if (!self)
        co_return std::nullopt;
    co_return std::optional<QString>(cachedIDToken_);
}

QCoro::Task<> AuthService::refreshIDToken() {
    QPointer<AuthService> self(this);
    const std::optional<QString> key = AppConfig::value(apiKeyName);
    if (!key || !refreshToken_)
        throw AuthError::notConfigured();
    const QUrl url(AccountSettings::tokenServiceBase() + QStringLiteral("/v1/token?key=") +
                       QString::fromLatin1(QUrl::toPercentEncoding(*key)),
                   QUrl::StrictMode);
    if (!HttpExchange::isAllowedUrl(url))
        throw AuthError::notConfigured();

    QNetworkRequest request = HttpExchange::request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QByteArray body = QByteArrayLiteral("grant_type=refresh_token&refresh_token=") +
                            QUrl::toPercentEncoding(*refreshToken_);
    const quint64 epoch = sessionEpoch_;

    const HttpExchange::Reply reply = co_await HttpExchange::send(network_, request, "POST", body);
    if (!self)
        co_return;
    if (!reply.ok())
        throw AuthError::transport(withoutKey(reply.errorString, *key));
    if (reply.status < 200 || reply.status > 299) {
        const QJsonDocument document = QJsonDocument::fromJson(reply.body);
        const QJsonValue message = document.object().value(u"error").toObject().value(u"message");
        if (document.isObject() && message.isString())
            throw AuthError::server(message.toString());
        throw AuthError::server(QStringLiteral("HTTP %1").arg(reply.status));
    }

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(reply.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw AuthError::decoding(QStringLiteral("The token reply is not a JSON object."));
    const QJsonObject object = document.object();
    for (const char* name : {"id_token", "refresh_token", "expires_in"}) {
        if (!object.value(QLatin1String(name)).isString())
            throw AuthError::decoding(
                QStringLiteral("The token reply has no text \"%1\".").arg(QLatin1String(name)));
    }
    // A reply that belongs to a session that has ended (sign-out, newer sign-in) is dropped.
    if (epoch != sessionEpoch_)
        co_return;
    applySession(object.value(u"id_token").toString(), object.value(u"refresh_token").toString(),
                 object.value(u"expires_in").toString());
    co_await writeSecret(*refreshToken_, refreshTokenItem);
}

double AuthService::expirySeconds(const QString& expiresIn) {
    // QString::toDouble() skips surrounding blanks, which must make the text unreadable.
    if (expiresIn.isEmpty() || expiresIn.front().isSpace() || expiresIn.back().isSpace())
        return unreadableExpirySeconds;
    bool ok = false;
    const double seconds = expiresIn.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds <= 0)
        return unreadableExpirySeconds;
    return seconds;
}

void AuthService::applySession(const QString& idToken, const QString& refreshToken,
                               const QString& expiresIn) {
    cachedIDToken_ = idToken;
    refreshToken_ = refreshToken;
    // Capped at ten years so that the date arithmetic cannot overflow.
    const double seconds = std::min(expirySeconds(expiresIn), 10.0 * 365 * 24 * 3600);
    idTokenExpiry_ = now().addMSecs(qint64(std::llround(seconds * 1000)));
}

} // namespace norvexa
