#pragma once

#include "reading/Models.h"
#include "reading/Protocols.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace norvexa {

// Every reading note of the user, grouped in one bucket per reading context,
// with each note's upload state beside it. The whole store lives in one JSON
// file that is read once at creation and rewritten in full (atomically) after
// every change. All members run on the main thread.
class NotesStore final : public NotesStoring {
public:
    // storeFile absent: the default location (see defaultStoreFile()). An empty
    // path keeps the store in memory only; each save then logs.
    explicit NotesStore(std::optional<QString> storeFile = std::nullopt);
    NotesStore(const NotesStore&) = delete;
    NotesStore& operator=(const NotesStore&) = delete;

    QList<ReadingNote> allNotes() const override;
    QList<NoteWithContext> allNotesWithContexts() const override;
    void add(const ReadingNote& note, const ReadingContext& context) override;
    void update(const ReadingNote& note, const ReadingContext& context) override;
    QList<NoteWithSyncState> pendingSync() const override;
    void markSynced(const QUuid& noteID, qint64 followUpCount) override;
    void mergeRemote(const QList<ReadingNote>& notes) override;

    // ~/.local/share/norvexa/notes.json; when the system reports no data
    // folder, norvexa/notes.json in the temporary folder, but only when that
    // folder is (or can be made) a private one. Absent when neither is usable.
    static std::optional<QString> defaultStoreFile();
    // The rule above with its two folders given, so that it can be tested.
    static std::optional<QString> storeFileIn(const QString& dataFolder, const QString& tempFolder);

    // The file's contents as written by save(): pretty-printed, keys sorted.
    QByteArray encoded() const;

    QString storeFile() const { return m_storeFile; }

    // One bucket of the file: public only so that the file's reader can build it.
    struct Bucket {
        ReadingContext context;
        QList<ReadingNote> notes;
    };

private:
    struct Decoded {
        QList<Bucket> buckets;
        QHash<QString, NoteSyncState> syncStates;
    };
    static std::optional<Decoded> decode(const QByteArray& bytes);

    void load();
    void save();
    void putBucket(Bucket bucket);
    QList<NoteWithContext> gathered() const;

    // Buckets in the order their keys first appeared, with an index by key.
    QList<Bucket> m_buckets;
    QHash<QString, qsizetype> m_bucketIndex;
    QHash<QString, NoteSyncState> m_syncStates;
    QString m_storeFile;
    // Set when the file on disk must not be replaced (it exists but could not
    // be read, or could not be set aside): saves then only log this reason.
    QString m_writeRefusal;
};

} // namespace norvexa
