// Kills a process that keeps adding notes at random moments and checks,
// after every kill, that the notes file still decodes and holds every note
// whose add() had returned.

#include "notes/NotesStore.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace norvexa;

class NotesCrashTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedWriterLosesNoReturnedNote() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("norvexa/notes.json"));
        QRandomGenerator random(20240611);
        QSet<QString> returned;
        int roundsWithNotes = 0;
        constexpr int kills = 220;

        // Any log line (a set-aside file, a failed save) is a failure here.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        for (int round = 0; round < kills; ++round) {
            QProcess child;
            child.setProgram(QStringLiteral(NOTES_CRASH_CHILD));
            child.setArguments({path});
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start();
            QVERIFY(child.waitForStarted());
            // Half the kills land while the child starts and loads, half
            // while it is adding (most of that time is spent saving).
            if (round % 2 == 0)
                child.waitForReadyRead(5'000);
            QThread::usleep(random.bounded(20'000));
            child.kill();
            QVERIFY(child.waitForFinished(10'000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
            // The last piece is what followed the last line feed: never a whole id.
            for (qsizetype i = 0; i + 1 < lines.size(); ++i)
                returned.insert(QString::fromLatin1(lines[i]));
            if (lines.size() > 1)
                ++roundsWithNotes;

            NotesStore reloaded(path);
            QSet<QString> stored;
            for (const ReadingNote& note : reloaded.allNotes())
                stored.insert(uuidText(note.id));
            if (!stored.contains(returned)) {
                QSet<QString> lost = returned;
                lost.subtract(stored);
                QFAIL(qPrintable(
                    QStringLiteral("round %1: %2 returned notes are missing").arg(round).arg(lost.size())));
            }
            QVERIFY(QDir(dir.filePath(QStringLiteral("norvexa")))
                        .entryList({QStringLiteral("notes.json.corrupt-*")})
                        .isEmpty());
        }
        qInfo("%d kills, %d of them after notes were added, %lld notes returned", kills, roundsWithNotes,
              qlonglong(returned.size()));
        QVERIFY(roundsWithNotes >= kills / 4);
    }
};

QTEST_GUILESS_MAIN(NotesCrashTest)
#include "NotesCrashTest.moc"
