#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace norvexa {

// What one update check found.
struct UpdateCheckOutcome {
    enum class Kind {
        upToDate,
        updateAvailable,
        notConfigured, // no feed: updates come with the system's packages
        failed,
    };
    Kind kind = Kind::failed;
    QString runningVersion;
    QString latestVersion; // set for upToDate and updateAvailable
    QUrl page;             // https only; set for updateAvailable
};

// The update component: a configured JSON release feed
//   {"version": "1.2.0", "page": "https://…/release-notes"}
// is fetched on request and compared with the running version. It never
// downloads or runs code: an available update only offers to open its page.
class UpdaterController : public QObject {
    Q_OBJECT
public:
    static inline const QString feedUrlKey = QStringLiteral("NORVEXA_UPDATE_FEED_URL");
    using Presenter = std::function<void(const UpdateCheckOutcome&)>;

    // feedUrl absent: no feed configured.
    UpdaterController(QString runningVersion, std::optional<QUrl> feedUrl, QNetworkAccessManager& network,
                      QObject* parent = nullptr);

    // The feed address from the deployment settings (AppConfig), the shared network.
    static UpdaterController* fromConfiguration(QObject* parent = nullptr);

    // Started once at launch; there is no automatic background check.
    void startUpdater();
    bool isStarted() const { return started_; }

    // The user-initiated check: runs check() and hands the outcome to the
    // presenter. A request while a check runs is ignored (its answer comes).
    void checkForUpdates(QObject* sender = nullptr);
    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    bool isChecking() const { return checking_; }

    QCoro::Task<UpdateCheckOutcome> check();

    // The feed's verdict: version newer than running -> updateAvailable (with an
    // https page), otherwise upToDate; anything malformed -> failed.
    static UpdateCheckOutcome evaluateFeed(const QByteArray& body, const QString& runningVersion);

Q_SIGNALS:
    void checkStarted(QObject* sender);
    void checkFinished(const norvexa::UpdateCheckOutcome& outcome);

private:
    QCoro::Task<> runUserCheck();

    QString runningVersion_;
    std::optional<QUrl> feedUrl_;
    QNetworkAccessManager& network_;
    Presenter presenter_;
    bool started_ = false;
    bool checking_ = false;
};

} // namespace norvexa
