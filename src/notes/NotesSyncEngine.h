#pragma once

#include <QObject>

#include <QCoroTask>

namespace norvexa {

class AccountSession;
class NotesBackend;
class NotesStoring;

// Moves notes between the local store and the notes backend for the
// signed-in user. Pushes never overlap: any number of requests during a push
// give exactly one more push after it.
class NotesSyncEngine : public QObject {
    Q_OBJECT
public:
    NotesSyncEngine(NotesStoring& store, NotesBackend& backend, AccountSession& auth,
                    QObject* parent = nullptr);

    // Uploads every pending note (creation, then the follow-ups the backend
    // lacks) and records the progress. Returns at once when signed out or when
    // it only queued a re-run. Never throws.
    QCoro::Task<> pushPending();
    // Lists the user's notes on the backend and lets the store add the unknown ones.
    QCoro::Task<> pullAndMerge();

    bool isPushing() const { return pushing_; }
    bool isPushQueued() const { return pushQueued_; }

Q_SIGNALS:
    // After every push that walked the pending notes.
    void pushFinished();

private:
    QCoro::Task<> pushSnapshot();

    NotesStoring& store_;
    NotesBackend& backend_;
    AccountSession& auth_;
    bool pushing_ = false;
    bool pushQueued_ = false;
};

} // namespace norvexa
