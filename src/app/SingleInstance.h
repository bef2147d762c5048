#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>

namespace norvexa {

// One running norvexa per user. The first launch listens on a local socket
// in the user's runtime folder (user-only access); a later launch hands its
// command-line URLs, or a reopen request when it has none, to the running one
// and exits.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        primary,    // this process is the running one and now listens
        handedOver, // another one runs and took the message: exit
        failed,     // another one runs but did not take the message in time: exit
    };
    static constexpr qint64 maxMessageBytes = 64 * 1024;
    static constexpr int exchangeTimeoutMs = 3000;

    explicit SingleInstance(QString serverPath = defaultServerPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR/norvexa.socket (Qt's private runtime folder when unset).
    static QString defaultServerPath();

    QCoro::Task<Role> start(QStringList urls);

    // The message a launch sends; empty when it does not fit the cap.
    static QByteArray encode(const QStringList& urls);

Q_SIGNALS:
    // The URLs, as raw text, that a later launch was started with.
    void urlsReceived(const QStringList& rawUrls);
    void reopenRequested();

private:
    enum class HandOver {
        delivered,     // the running one took the message
        nobodyListens, // no socket, or one left by a process that ended
        noAnswer,      // a running one accepted the connection but did not answer in time
    };
    QCoro::Task<HandOver> handOver(QByteArray message);
    void serve(class QLocalSocket* socket);

    QString serverPath_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace norvexa
