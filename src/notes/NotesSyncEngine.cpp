#include "notes/NotesSyncEngine.h"

#include "account/AccountSession.h"
#include "notes/NotesBackend.h"
#include "reading/Protocols.h"

#include <QPointer>
#include <QTimer>

namespace norvexa {

NotesSyncEngine::NotesSyncEngine(NotesStoring& store, NotesBackend& backend, AccountSession& auth,
                                 QObject* parent)
    : QObject(parent)
    , store_(store)
    , backend_(backend)
    , auth_(auth) {}

QCoro::Task<> NotesSyncEngine::pushPending() {
    QPointer<NotesSyncEngine> self(this);
    try {
        // Nothing may read the sign-in before it has been read back at launch.
        co_await auth_.restored();
    } catch (...) {
        co_return;
    }
    if (!self || !auth_.isSignedIn())
        co_return;
    if (pushing_) {
        pushQueued_ = true;
        co_return;
    }
    pushing_ = true;
    try {
        co_await pushSnapshot();
    } catch (...) {
        // Never reaches the caller; what did not succeed stays pending.
    }
    if (!self)
        co_return;
    pushing_ = false;
    Q_EMIT pushFinished();
    if (pushQueued_) {
        pushQueued_ = false;
        // A new task on a later turn: the caller that asked for it did not wait.
        QTimer::singleShot(0, this, [this] { pushPending(); });
    }
}

QCoro::Task<> NotesSyncEngine::pushSnapshot() {
    QPointer<NotesSyncEngine> self(this);
    // One snapshot: notes added meanwhile, and follow-ups added meanwhile to
    // these notes, stay pending for the next push.
    const QList<NoteWithSyncState> snapshot = store_.pendingSync();
    for (const NoteWithSyncState& pending : snapshot) {
        const ReadingNote& note = pending.note;
        const qint64 k = note.followUps.size();
        qint64 s = qMax<qint64>(0, pending.state.syncedFollowUpCount);
        try {
            if (!pending.state.created) {
                const bool created = co_await backend_.createNote(note);
                if (!self)
                    co_return;
                if (!created)
                    continue;
                s = 0;
            }
            if (s < k) {
                const NotesBackend::FollowUpUpload upload =
                    co_await backend_.addFollowUps(note.id, note.followUps.mid(s));
                if (!self)
                    co_return;
                // What the backend took is recorded even after a failure: it
                // cannot tell a repeated follow-up from a new one.
                store_.markSynced(note.id, upload.allAccepted ? k : qMin(k, s + qint64(upload.accepted)));
            } else {
                store_.markSynced(note.id, k);
            }
        } catch (...) {
            // One note's failure never stops the push.
        }
    }
}

QCoro::Task<> NotesSyncEngine::pullAndMerge() {
    QPointer<NotesSyncEngine> self(this);
    try {
        co_await auth_.restored();
        if (!self || !auth_.isSignedIn())
            co_return;
        const QList<ReadingNote> notes = co_await backend_.list();
        if (!self || notes.isEmpty())
            co_return;
        store_.mergeRemote(notes);
    } catch (...) {
        // Lists come back empty on failure; nothing reaches the caller.
    }
}

} // namespace norvexa
