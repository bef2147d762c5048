#pragma once

#include <QString>
#include <QUrl>

namespace norvexa {

// Deployment settings of the account side, each with a default so that a
// plain installation works: read through AppConfig on every call.
class AccountSettings {
public:
    AccountSettings() = delete;

    // The application id that names the keychain service.
    static inline const QString applicationId = QStringLiteral("app.norvexa.Norvexa");
    static QString keychainService() { return applicationId + QStringLiteral(".auth"); }

    static inline const QString tokenServiceKey = QStringLiteral("NORVEXA_TOKEN_SERVICE_URL");
    static inline const QString siteKey = QStringLiteral("NORVEXA_SITE_URL");
    static inline const QString defaultTokenService = QStringLiteral("https://securetoken.googleapis.com");
    static inline const QString defaultSite = QStringLiteral("https://norvexa.app");

    // Scheme and host (and port) of the token service, without a trailing "/".
    static QString tokenServiceBase();
    // The sign-in page: the product site with the path "/login" and no query.
    static QUrl signInPage();
};

} // namespace norvexa
