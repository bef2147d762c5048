#include "app/SingleInstance.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace norvexa;

namespace {
// Waits for the next line the process writes.
QString nextLine(QProcess& process) {
    for (int i = 0; i < 100 && !process.canReadLine(); ++i)
        process.waitForReadyRead(100);
    return QString::fromUtf8(process.readLine()).trimmed();
}
} // namespace

// Two real processes: the first launch listens, a second one hands over its
// callback URL and exits, and the first completes its waiting sign-in.
class SingleInstanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondLaunchHandsOver() {
        QTemporaryDir dir;
        const QString path = dir.filePath("norvexa.socket");
        QProcess first;
        first.start(NORVEXA_PROBE, {path});
        QCOMPARE(nextLine(first), QString("primary"));
        // Only the user may connect.
        QCOMPARE(QFileInfo(path).permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());

        QProcess second;
        second.start(NORVEXA_PROBE, {path, "NORVEXA://auth?uid=capitals", "https://site.test/",
                                     "norvexa://auth?refreshToken=r%2B1&uid=alice"});
        QVERIFY(second.waitForFinished(10'000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(second.readAllStandardOutput()).trimmed(), QString("handed-over"));
        QCOMPARE(nextLine(first), QString("received 3"));
        QCOMPARE(nextLine(first), QString("callback uid=alice"));

        QProcess third; // no URLs: bring the running one forward
        third.start(NORVEXA_PROBE, {path});
        QVERIFY(third.waitForFinished(10'000));
        QCOMPARE(third.exitCode(), 0);
        QCOMPARE(nextLine(first), QString("reopen"));

        first.kill();
        first.waitForFinished();
        // The socket the killed one left behind is taken over by the next launch.
        QVERIFY(QFileInfo::exists(path));
        QProcess next;
        next.start(NORVEXA_PROBE, {path});
        QCOMPARE(nextLine(next), QString("primary"));
        next.kill();
        next.waitForFinished();
    }

    // A running one that is slow to answer (still starting, or busy) keeps its
    // socket: the later launch gives up instead of becoming a second running one.
    void silentRunningOneKeepsItsSocket() {
        QTemporaryDir dir;
        const QString path = dir.filePath("norvexa.socket");
        QLocalServer running; // accepts connections, never answers
        QVERIFY(running.listen(path));
        SingleInstance later(path);
        auto started = later.start({"norvexa://auth?uid=u"});
        QTRY_VERIFY_WITH_TIMEOUT(started.isReady(), SingleInstance::exchangeTimeoutMs + 5000);
        QCOMPARE(QCoro::waitFor(started), SingleInstance::Role::failed);
        QLocalSocket peer;
        peer.connectToServer(path);
        QVERIFY(peer.waitForConnected(1000));
    }

    void oversizedOrMalformedMessagesAreDropped() {
        QTemporaryDir dir;
        const QString path = dir.filePath("norvexa.socket");
        SingleInstance instance(path);
        QSignalSpy urls(&instance, &SingleInstance::urlsReceived);
        QSignalSpy reopen(&instance, &SingleInstance::reopenRequested);
        auto started = instance.start({});
        QTRY_VERIFY(started.isReady());

        for (const QByteArray& message : {QByteArray("\x7f\xff\xff\xff", 4) + QByteArray(100, 'x'),
                                          QByteArray("\x00\x00\x00\x05", 4) + "[1,2]",
                                          QByteArray(SingleInstance::maxMessageBytes + 10, 'a')}) {
            QLocalSocket peer;
            peer.connectToServer(path);
            QVERIFY(peer.waitForConnected(2000));
            peer.write(message);
            peer.flush();
            QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
            QVERIFY(peer.readAll().isEmpty()); // no acknowledgement
        }
        QCOMPARE(urls.size(), 0);
        QCOMPARE(reopen.size(), 0);
        QVERIFY(
            SingleInstance::encode(QStringList{QString(SingleInstance::maxMessageBytes, u'x')}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
