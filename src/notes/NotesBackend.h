#pragma once

#include "reading/Models.h"

#include <QList>
#include <QUuid>

#include <QCoroTask>

namespace norvexa {

// What the sync engine needs of the notes backend. No operation fails: each
// gives a neutral result and logs what went wrong.
class NotesBackend {
public:
    struct FollowUpUpload {
        bool allAccepted = false;
        qsizetype accepted = 0; // how many, from the first, the backend took before a failure
    };

    virtual ~NotesBackend() = default;
    // True on success, and when the backend reports the note as already there.
    virtual QCoro::Task<bool> createNote(ReadingNote note) = 0;
    // Sends the exchanges in order and stops at the first failure.
    virtual QCoro::Task<FollowUpUpload> addFollowUps(QUuid noteID, QList<FollowUpExchange> exchanges) = 0;
    // The signed-in user's notes in the backend's order; empty on any failure.
    virtual QCoro::Task<QList<ReadingNote>> list() = 0;
};

} // namespace norvexa
