#pragma once

// A scripted notes backend for the sync engine: answers per note id, a record
// of every call, and a gate that holds calls until the test opens it.

#include "notes/NotesBackend.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <QCoroSignal>

namespace norvexa::fakes {

class FakeNotesBackend : public QObject, public NotesBackend {
    Q_OBJECT
public:
    QHash<QUuid, bool> createAnswers;        // absent: true
    QHash<QUuid, qsizetype> followUpFailsAt; // index of the first refused exchange; absent: all accepted
    QList<ReadingNote> listAnswer;
    QStringList calls; // "create <text>", "followUps <text> <q1,q2>", "list"
    bool held = false;
    int waiting = 0;

    void open() {
        held = false;
        Q_EMIT opened();
    }

    QCoro::Task<bool> createNote(ReadingNote note) override {
        calls << QStringLiteral("create ") + note.sourceText;
        co_await gate();
        co_return createAnswers.value(note.id, true);
    }
    QCoro::Task<FollowUpUpload> addFollowUps(QUuid noteID, QList<FollowUpExchange> exchanges) override {
        QStringList questions;
        for (const auto& e : exchanges)
            questions << e.question;
        calls << QStringLiteral("followUps %1").arg(questions.join(u','));
        co_await gate();
        const qsizetype failsAt = followUpFailsAt.value(noteID, -1);
        if (failsAt >= 0 && failsAt < exchanges.size())
            co_return FollowUpUpload{false, failsAt};
        co_return FollowUpUpload{true, exchanges.size()};
    }
    QCoro::Task<QList<ReadingNote>> list() override {
        calls << QStringLiteral("list");
        co_await gate();
        co_return QList<ReadingNote>(listAnswer); // a copy: g++ 12 moves from a co_returned member
    }

Q_SIGNALS:
    void opened();

private:
    QCoro::Task<> gate() {
        if (!held)
            co_return;
        ++waiting;
        co_await qCoro(this, &FakeNotesBackend::opened);
        --waiting;
    }
};

} // namespace norvexa::fakes
