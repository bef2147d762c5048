#pragma once

// An in-memory NotesStoring: notes with their contexts and upload states, and
// a record of what the sync side asked of it.

#include "reading/Protocols.h"

#include <QHash>
#include <QList>

#include <algorithm>

namespace norvexa::fakes {

class FakeNotesStore : public NotesStoring {
public:
    struct Entry {
        ReadingNote note;
        ReadingContext context;
        NoteSyncState state;
    };
    QList<Entry> entries;
    QList<QPair<QUuid, qint64>> markSyncedCalls;
    int mergeCalls = 0;
    int changeNotifications = 0;

    void addWithState(const ReadingNote& note, NoteSyncState state) {
        entries.append({note,
                        ReadingContext{QStringLiteral("web-url:https://example.com/"),
                                       QStringLiteral("example.com"), ReadingContextSource::webURL},
                        state});
    }
    Entry* find(const QUuid& id) {
        for (Entry& e : entries)
            if (e.note.id == id)
                return &e;
        return nullptr;
    }
    std::optional<NoteSyncState> stateOf(const QUuid& id) {
        Entry* e = find(id);
        return e ? std::optional<NoteSyncState>(e->state) : std::nullopt;
    }

    QList<ReadingNote> allNotes() const override {
        QList<ReadingNote> notes;
        for (const Entry& e : entries)
            notes << e.note;
        std::stable_sort(notes.begin(), notes.end(), [](const ReadingNote& a, const ReadingNote& b) {
            return a.createdAt > b.createdAt;
        });
        return notes;
    }
    QList<NoteWithContext> allNotesWithContexts() const override {
        QList<NoteWithContext> out;
        for (const Entry& e : entries)
            out << NoteWithContext{e.note, e.context};
        return out;
    }
    void add(const ReadingNote& note, const ReadingContext& context) override {
        entries.append({note, context, {}});
        ++changeNotifications;
    }
    void update(const ReadingNote& note, const ReadingContext& context) override {
        if (Entry* e = find(note.id)) {
            e->note = note;
            e->context = context;
            ++changeNotifications;
        }
    }
    QList<NoteWithSyncState> pendingSync() const override {
        QList<NoteWithSyncState> out;
        for (const Entry& e : entries) {
            if (!e.state.created || e.state.syncedFollowUpCount < e.note.followUps.size())
                out << NoteWithSyncState{e.note, e.state};
        }
        return out;
    }
    void markSynced(const QUuid& noteID, qint64 followUpCount) override {
        markSyncedCalls.append({noteID, followUpCount});
        if (Entry* e = find(noteID))
            e->state = NoteSyncState{true, followUpCount};
    }
    void mergeRemote(const QList<ReadingNote>& notes) override {
        ++mergeCalls;
        bool added = false;
        for (const ReadingNote& note : notes) {
            if (find(note.id))
                continue;
            // Server notes arrive complete: created, every follow-up held by the backend.
            entries.append({note,
                            ReadingContext{QStringLiteral("window-session:cloud"), QStringLiteral("Cloud"),
                                           ReadingContextSource::windowSession},
                            NoteSyncState{true, qint64(note.followUps.size())}});
            added = true;
        }
        if (added)
            ++changeNotifications;
    }
};

} // namespace norvexa::fakes
