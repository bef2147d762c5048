#include "account/AccountSettings.h"

#include "app/AppConfig.h"

namespace norvexa {

namespace {
QString withoutTrailingSlashes(QString text) {
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}
} // namespace

QString AccountSettings::tokenServiceBase() {
    return withoutTrailingSlashes(AppConfig::value(tokenServiceKey).value_or(defaultTokenService));
}

QUrl AccountSettings::signInPage() {
    QUrl url(withoutTrailingSlashes(AppConfig::value(siteKey).value_or(defaultSite)));
    url.setPath(QStringLiteral("/login"));
    url.setQuery(QString()); // a null text removes the query, "?" included
    url.setFragment(QString());
    return url;
}

} // namespace norvexa
