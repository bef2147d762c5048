#include "app/SingleInstance.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <QCoroLocalSocket>

namespace norvexa {

namespace {
// A message is a 4-byte big-endian length and a compact JSON object
// {"urls": [...]}; the running one answers with one byte once it has it.
constexpr int headerBytes = 4;
constexpr char acknowledgement = 'k';
} // namespace

SingleInstance::SingleInstance(QString serverPath, QObject* parent)
    : QObject(parent)
    , serverPath_(std::move(serverPath)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultServerPath() {
    // Qt checks that the runtime folder is ours and private, and makes one when it is unset.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(folder).filePath(QStringLiteral("norvexa.socket"));
}

QByteArray SingleInstance::encode(const QStringList& urls) {
    const QByteArray json =
        QJsonDocument(QJsonObject{{QStringLiteral("urls"), QJsonArray::fromStringList(urls)}})
            .toJson(QJsonDocument::Compact);
    if (json.size() + headerBytes > maxMessageBytes)
        return {};
    QByteArray message(headerBytes, '\0');
    qToBigEndian<quint32>(quint32(json.size()), message.data());
    return message + json;
}

QCoro::Task<SingleInstance::Role> SingleInstance::start(QStringList urls) {
    QPointer<SingleInstance> self(this);
    QByteArray message = encode(urls);
    if (message.isEmpty())
        message = encode({}); // too many URLs to carry: at least bring the running one forward
    const HandOver first = co_await handOver(message);
    if (first == HandOver::delivered)
        co_return Role::handedOver;
    // A running one that is still starting or busy keeps its socket: taking it
    // over would leave two running.
    if (first == HandOver::noAnswer || !self)
        co_return Role::failed;

    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(serverPath_)) {
        // A socket file left by a process that ended: nobody listened above.
        QLocalServer::removeServer(serverPath_);
        if (!server->listen(serverPath_)) {
            // Another launch won the race to listen: hand over to it instead.
            const HandOver delivered = co_await handOver(message);
            co_return delivered == HandOver::delivered ? Role::handedOver : Role::failed;
        }
    }
    server_ = std::move(server);
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection())
            serve(socket);
    });
    co_return Role::primary;
}

QCoro::Task<SingleInstance::HandOver> SingleInstance::handOver(QByteArray message) {
    QLocalSocket socket;
    auto coSocket = qCoro(socket);
    // A missing or dead socket fails at once on Unix; only a busy one is waited for.
    socket.connectToServer(serverPath_);
    if (socket.state() == QLocalSocket::UnconnectedState)
        co_return HandOver::nobodyListens;
    if (socket.state() != QLocalSocket::ConnectedState &&
        !co_await coSocket.waitForConnected(std::chrono::milliseconds(exchangeTimeoutMs)))
        co_return HandOver::noAnswer;
    socket.write(message);
    while (socket.bytesAvailable() < 1) {
        if (!co_await coSocket.waitForReadyRead(std::chrono::milliseconds(exchangeTimeoutMs)))
            co_return HandOver::noAnswer;
    }
    co_return socket.read(1) == QByteArray(1, acknowledgement) ? HandOver::delivered : HandOver::noAnswer;
}

void SingleInstance::serve(QLocalSocket* socket) {
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A peer that stalls is dropped.
    QTimer::singleShot(exchangeTimeoutMs, socket, [socket] { socket->abort(); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->read(maxMessageBytes - buffer->size() + 1));
        if (buffer->size() < headerBytes)
            return;
        const quint32 length = qFromBigEndian<quint32>(buffer->constData());
        if (length > quint32(maxMessageBytes - headerBytes) ||
            buffer->size() > headerBytes + qint64(length)) {
            socket->abort();
            return;
        }
        if (buffer->size() < headerBytes + qint64(length))
            return;
        const QJsonDocument document = QJsonDocument::fromJson(buffer->mid(headerBytes));
        const QJsonValue urls = document.object().value(u"urls");
        if (!urls.isArray()) {
            socket->abort();
            return;
        }
        QStringList rawUrls;
        for (const QJsonValue& url : urls.toArray()) {
            if (url.isString())
                rawUrls << url.toString();
        }
        socket->write(QByteArray(1, acknowledgement));
        socket->disconnectFromServer();
        if (rawUrls.isEmpty())
            Q_EMIT reopenRequested();
        else
            Q_EMIT urlsReceived(rawUrls);
    });
}

} // namespace norvexa
