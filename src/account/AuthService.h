#pragma once

#include "account/AccountSession.h"
#include "account/GoogleOAuth.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace norvexa {

namespace platform {
class SecretStore;
class UrlOpener;
} // namespace platform

// The user's sign-in: who is signed in, the long-lived refresh token (kept in
// the secret store so the sign-in survives restarts) and a short-lived ID
// token, traded for at the token service when needed.
class AuthService : public QObject, public AccountSession {
    Q_OBJECT
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged)
public:
    struct User {
        QString uid;
        QString email; // empty when the sign-in carried none
        friend bool operator==(const User&, const User&) = default;
    };

    struct Options {
        std::chrono::milliseconds signInWaitLimit = GoogleOAuth::defaultWaitLimit;
        std::function<QDateTime()> clock;           // default: the current UTC time
        std::function<QString()> preferredLanguage; // default: UserPreferences
    };

    // Secret-store items, by account name.
    static inline const QString refreshTokenItem = QStringLiteral("refreshToken");
    static inline const QString uidItem = QStringLiteral("uid");
    static inline const QString emailItem = QStringLiteral("email");
    static constexpr std::chrono::seconds idTokenMargin{60};
    static constexpr double unreadableExpirySeconds = 3600;

    // Starts reading the saved sign-in back at once; see restored().
    AuthService(platform::SecretStore& secrets, platform::UrlOpener& opener, QNetworkAccessManager& network,
                Options options, QObject* parent = nullptr);
    AuthService(platform::SecretStore& secrets, platform::UrlOpener& opener, QNetworkAccessManager& network,
                QObject* parent = nullptr);
    ~AuthService() override;

    const std::optional<User>& user() const { return user_; }
    bool isWorking() const { return isWorking_; }

    // Run after every successful browser sign-in.
    std::function<void()> onSignedIn;

    // The whole browser sign-in. Throws AuthError.
    QCoro::Task<> signInWithGoogle();
    void signOut();

    QCoro::Task<> restored() override;
    bool isSignedIn() const override { return user_.has_value(); }
    QCoro::Task<std::optional<QString>> idToken() override;

    // Reads "expires_in": a finite number above 0, the whole text; else 3600.
    static double expirySeconds(const QString& expiresIn);

Q_SIGNALS:
    void userChanged();
    void isWorkingChanged();
    void restoreFinished();

private:
    QCoro::Task<> restore();
    QCoro::Task<> refreshIDToken();
    QCoro::Task<> writeSecret(QString value, QString account);
    void applySession(const QString& idToken, const QString& refreshToken, const QString& expiresIn);
    void forgetSession();
    void setUser(std::optional<User> user);
    void setWorking(bool working);
    QDateTime now() const;
    QString language() const;

    platform::SecretStore& secrets_;
    platform::UrlOpener& opener_;
    QNetworkAccessManager& network_;
    Options options_;

    std::optional<User> user_;
    bool isWorking_ = false;
    bool restored_ = false;
    std::optional<QString> refreshToken_;
    std::optional<QString> cachedIDToken_;
    QDateTime idTokenExpiry_;
    // Bumped by every sign-in, sign-out and restore: work that began in an
    // earlier session is dropped when it completes.
    quint64 sessionEpoch_ = 0;
    quint64 signInAttempt_ = 0;
};

} // namespace norvexa
