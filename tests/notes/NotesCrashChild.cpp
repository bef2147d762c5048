// Adds notes to the store at argv[1] in a loop and prints each note's id as
// soon as add() has returned; the crash test kills it at random moments.

#include "notes/NotesStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cstdio>

using namespace norvexa;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    NotesStore store(QString::fromLocal8Bit(argv[1]));
    const QList<ReadingContext> contexts = {
        {QStringLiteral("web-url:https://example.com/article"), QStringLiteral("Article"),
         ReadingContextSource::webURL},
        {QStringLiteral("app-window:org.example.Reader:Chapter 1"), QStringLiteral("Reader"),
         ReadingContextSource::appWindow},
    };
    // Ends by itself should the test die without killing it.
    const QDeadlineTimer deadline(30'000);
    for (int i = 0; !deadline.hasExpired(); ++i) {
        ReadingNote note{QUuid::createUuid(),
                         QStringLiteral("selected text %1 with \"quotes\"").arg(i),
                         QStringLiteral("译文 %1").arg(i),
                         QStringLiteral("An explanation of a few words.\nSecond line."),
                         Instant::now(),
                         {{QUuid::createUuid(), QStringLiteral("why?"), QStringLiteral("because")}}};
        store.add(note, contexts[i % contexts.size()]);
        const QByteArray line = uuidText(note.id).toLatin1() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
    }
    return 0;
}
