#pragma once

// An in-process HTTP/1.1 server on 127.0.0.1:0 that records each raw request
// and answers from a script. Tests reach nothing beyond loopback.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>

namespace norvexa::fakes {

struct RecordedRequest {
    QByteArray method;
    QByteArray target;                    // path and query as sent
    QMap<QByteArray, QByteArray> headers; // names lower-cased
    QByteArray body;
    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

struct ScriptedReply {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    bool closeWithoutReply = false; // drop the connection instead of answering
    int delayMs = 0;

    static ScriptedReply json(int status, const QByteArray& body) {
        return {status, body, {{"Content-Type", "application/json"}}, false, 0};
    }
};

class FakeHttpServer : public QObject {
public:
    using Handler = std::function<ScriptedReply(const RecordedRequest&)>;

    FakeHttpServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection())
                serve(s);
        });
    }

    QUrl url(const QString& path = QStringLiteral("/")) const {
        QUrl u;
        u.setScheme(QStringLiteral("http"));
        u.setHost(QStringLiteral("127.0.0.1"));
        u.setPort(server_.serverPort());
        u.setPath(path);
        return u;
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

    // Replies are taken from the queue in order; when it is empty, handler answers
    // (or 404 when there is none).
    void enqueue(ScriptedReply reply) { queue.append(std::move(reply)); }
    Handler handler;
    QList<ScriptedReply> queue;
    QList<RecordedRequest> requests;

private:
    void serve(QTcpSocket* socket) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            for (;;) {
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                RecordedRequest request;
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                request.method = first.value(0);
                request.target = first.value(1);
                qsizetype length = 0;
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const QByteArray line = lines[i].trimmed();
                    const qsizetype colon = line.indexOf(':');
                    if (colon <= 0)
                        continue;
                    const QByteArray name = line.left(colon).trimmed().toLower();
                    request.headers.insert(name, line.mid(colon + 1).trimmed());
                    if (name == "content-length")
                        length = line.mid(colon + 1).trimmed().toLongLong();
                }
                if (buffer->size() < end + 4 + length)
                    return;
                request.body = buffer->mid(end + 4, length);
                buffer->remove(0, end + 4 + length);
                requests.append(request);
                ScriptedReply reply = !queue.isEmpty() ? queue.takeFirst()
                                      : handler        ? handler(request)
                                                       : ScriptedReply{404, {}, {}, false, 0};
                answer(socket, reply);
            }
        });
    }

    static void answer(QTcpSocket* socket, const ScriptedReply& reply) {
        if (reply.closeWithoutReply) {
            socket->abort();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
        for (const auto& [name, value] : reply.headers)
            out += name + ": " + value + "\r\n";
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n" + reply.body;
        socket->write(out);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
};

} // namespace norvexa::fakes
