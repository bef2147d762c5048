#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <optional>

namespace norvexa {

namespace platform {
class UrlOpener;
}

// One browser sign-in: opens the sign-in page and waits until the page sends
// the browser to a norvexa: URL, which the application hands to
// handleCallback(). At most one instance waits at a time.
class GoogleOAuth : public QObject {
    Q_OBJECT
public:
    using QueryItems = QMap<QString, QString>;
    static constexpr std::chrono::milliseconds defaultWaitLimit = std::chrono::minutes(10);
    static inline const QString callbackScheme = QStringLiteral("norvexa");

    GoogleOAuth(platform::UrlOpener& opener, QUrl signInPage,
                std::chrono::milliseconds waitLimit = defaultWaitLimit, QObject* parent = nullptr);
    ~GoogleOAuth() override;

    // The callback's query items; absent when the wait ended without a callback
    // (the wait limit passed, or a newer run() took over).
    QCoro::Task<std::optional<QueryItems>> run();

    // Completes the waiting run(), if any, on a later turn of the event loop.
    static void handleCallback(const QUrl& url);
    // Hands every URL whose raw text has exactly the scheme "norvexa" to
    // handleCallback(), in order. Compared before parsing: QUrl lower-cases schemes.
    static void dispatchOpenedUrls(const QStringList& rawUrls);
    static bool isCallbackUrl(QStringView rawUrl);

    // Query items in order: the last value of a name wins, a name without "="
    // removes it, names and values are percent-decoded.
    static QueryItems queryItems(const QUrl& url);

    static bool isWaiting() { return !active_.isNull(); }

Q_SIGNALS:
    void ended();

private:
    void finish(std::optional<QueryItems> outcome);

    static inline QPointer<GoogleOAuth> active_;

    platform::UrlOpener& opener_;
    QUrl signInPage_;
    QTimer waitLimit_;
    bool waiting_ = false;
    std::optional<QueryItems> outcome_;
};

} // namespace norvexa
