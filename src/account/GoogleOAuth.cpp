#include "account/GoogleOAuth.h"

#include "platform/UrlOpener.h"

#include <QCoroSignal>

namespace norvexa {

namespace {
QString decoded(QStringView part) {
    return QUrl::fromPercentEncoding(part.toUtf8());
}
} // namespace

GoogleOAuth::GoogleOAuth(platform::UrlOpener& opener, QUrl signInPage, std::chrono::milliseconds waitLimit,
                         QObject* parent)
    : QObject(parent)
    , opener_(opener)
    , signInPage_(std::move(signInPage)) {
    waitLimit_.setSingleShot(true);
    waitLimit_.setInterval(waitLimit);
    connect(&waitLimit_, &QTimer::timeout, this, [this] { finish(std::nullopt); });
}

GoogleOAuth::~GoogleOAuth() = default;

QCoro::Task<std::optional<GoogleOAuth::QueryItems>> GoogleOAuth::run() {
    // A sign-in that was waiting ends unfinished instead of waiting forever.
    if (active_ && active_ != this) {
        QPointer<GoogleOAuth> previous = active_;
        active_ = nullptr;
        previous->finish(std::nullopt);
    }
    active_ = this;
    waiting_ = true;
    outcome_.reset();
    waitLimit_.start();
    opener_.open(signInPage_);
    co_await qCoro(this, &GoogleOAuth::ended);
    co_return outcome_;
}

void GoogleOAuth::finish(std::optional<QueryItems> outcome) {
    if (!waiting_)
        return;
    waiting_ = false;
    waitLimit_.stop();
    if (active_ == this)
        active_ = nullptr;
    outcome_ = std::move(outcome);
    // Resumed on a later turn: the awaiting code may destroy this instance,
    // which must not happen inside the caller of handleCallback().
    QTimer::singleShot(0, this, [this] { Q_EMIT ended(); });
}

void GoogleOAuth::handleCallback(const QUrl& url) {
    QPointer<GoogleOAuth> instance = active_;
    if (!instance)
        return;
    active_ = nullptr; // cleared first: a second callback is ignored
    instance->finish(queryItems(url));
}

bool GoogleOAuth::isCallbackUrl(QStringView rawUrl) {
    const qsizetype colon = rawUrl.indexOf(u':');
    return colon > 0 && rawUrl.left(colon) == callbackScheme;
}

void GoogleOAuth::dispatchOpenedUrls(const QStringList& rawUrls) {
    for (const QString& raw : rawUrls) {
        if (isCallbackUrl(raw))
            handleCallback(QUrl(raw, QUrl::TolerantMode));
    }
}

GoogleOAuth::QueryItems GoogleOAuth::queryItems(const QUrl& url) {
    QueryItems items;
    if (!url.isValid() || !url.hasQuery())
        return items;
    const QString query = url.query(QUrl::FullyEncoded);
    for (QStringView item : QStringView(query).split(u'&')) {
        const qsizetype equals = item.indexOf(u'=');
        if (equals < 0)
            items.remove(decoded(item));
        else
            items.insert(decoded(item.left(equals)), decoded(item.mid(equals + 1)));
    }
    return items;
}

} // namespace norvexa
