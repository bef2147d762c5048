#include "app/UpdaterController.h"

#include "app/AppConfig.h"
#include "app/HttpExchange.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QVersionNumber>

namespace norvexa {

Q_LOGGING_CATEGORY(lcUpdater, "norvexa.updater")

namespace {
// A release feed is a few hundred bytes; anything near this is not one.
constexpr qint64 maxFeedBytes = 64 * 1024;

UpdateCheckOutcome failed(const QString& runningVersion) {
    return {UpdateCheckOutcome::Kind::failed, runningVersion, {}, {}};
}
} // namespace

UpdaterController::UpdaterController(QString runningVersion, std::optional<QUrl> feedUrl,
                                     QNetworkAccessManager& network, QObject* parent)
    : QObject(parent)
    , runningVersion_(std::move(runningVersion))
    , feedUrl_(std::move(feedUrl))
    , network_(network) {}

UpdaterController* UpdaterController::fromConfiguration(QObject* parent) {
    std::optional<QUrl> feed;
    if (const auto value = AppConfig::value(feedUrlKey))
        feed = QUrl(*value, QUrl::StrictMode);
    return new UpdaterController(QStringLiteral(NORVEXA_VERSION), feed, HttpExchange::shared(), parent);
}

void UpdaterController::startUpdater() {
    started_ = true;
}

void UpdaterController::checkForUpdates(QObject* sender) {
    if (checking_)
        return;
    checking_ = true;
    Q_EMIT checkStarted(sender);
    runUserCheck();
}

QCoro::Task<> UpdaterController::runUserCheck() {
    QPointer<UpdaterController> self(this);
    UpdateCheckOutcome outcome;
    try {
        outcome = co_await check();
    } catch (...) {
        outcome = failed(runningVersion_);
    }
    if (!self)
        co_return;
    checking_ = false;
    if (presenter_)
        presenter_(outcome);
    Q_EMIT checkFinished(outcome);
}

QCoro::Task<UpdateCheckOutcome> UpdaterController::check() {
    if (!feedUrl_)
        co_return UpdateCheckOutcome{UpdateCheckOutcome::Kind::notConfigured, runningVersion_, {}, {}};
    const QString running = runningVersion_;
    if (!feedUrl_->isValid() || !HttpExchange::isAllowedUrl(*feedUrl_)) {
        qCWarning(lcUpdater, "norvexa: update feed address refused (https required)");
        co_return failed(running);
    }
    QNetworkRequest request = HttpExchange::request(*feedUrl_);
    request.setRawHeader("Accept", "application/json");
    const HttpExchange::Reply reply =
        co_await HttpExchange::send(network_, std::move(request), "GET", {}, maxFeedBytes);
    if (!reply.ok() || reply.status != 200) {
        qCWarning(lcUpdater).noquote()
            << "norvexa: update check failed — HTTP status" << reply.status << reply.errorString.left(200);
        co_return failed(running);
    }
    UpdateCheckOutcome outcome = evaluateFeed(reply.body, running);
    if (outcome.kind == UpdateCheckOutcome::Kind::failed)
        qCWarning(lcUpdater, "norvexa: update check failed — the release feed is malformed");
    co_return outcome;
}

UpdateCheckOutcome UpdaterController::evaluateFeed(const QByteArray& body, const QString& runningVersion) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return failed(runningVersion);
    const QJsonObject feed = doc.object();
    const QString latestText = feed.value(QStringLiteral("version")).toString().trimmed();
    qsizetype suffix = 0;
    const QVersionNumber latest = QVersionNumber::fromString(latestText, &suffix);
    const QVersionNumber running = QVersionNumber::fromString(runningVersion);
    if (latest.isNull() || suffix != latestText.size() || running.isNull())
        return failed(runningVersion);
    if (QVersionNumber::compare(latest.normalized(), running.normalized()) <= 0)
        return {UpdateCheckOutcome::Kind::upToDate, runningVersion, latestText, {}};
    // Only a web page is ever opened: no other scheme, no user-info tricks.
    const QUrl page(feed.value(QStringLiteral("page")).toString().trimmed(), QUrl::StrictMode);
    if (!page.isValid() || page.scheme() != u"https" || page.host().isEmpty() || !page.userInfo().isEmpty())
        return failed(runningVersion);
    return {UpdateCheckOutcome::Kind::updateAvailable, runningVersion, latestText, page};
}

} // namespace norvexa
