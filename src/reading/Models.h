#pragma once

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

namespace norvexa {

// An instant as seconds since 2001-01-01 00:00:00 UTC, kept as the double that
// is stored so that a note's date round-trips bit for bit.
struct Instant {
    double sinceReferenceDate = 0;

    static Instant now();
    static Instant fromDateTime(const QDateTime& dt);
    QDateTime toDateTime() const;
    static constexpr qint64 referenceDateUnixSeconds = 978307200;

    friend bool operator==(const Instant&, const Instant&) = default;
    friend auto operator<=>(const Instant&, const Instant&) = default;
};

// UUIDs are written upper-case, 8-4-4-4-12, and read in that form only (either case).
QString uuidText(const QUuid& id);
std::optional<QUuid> parseUuid(QStringView text);

struct FollowUpExchange {
    QUuid id;
    QString question;
    QString answer;

    QJsonObject toJson() const;
    static std::optional<FollowUpExchange> fromJson(const QJsonValue& value);
    friend bool operator==(const FollowUpExchange&, const FollowUpExchange&) = default;
};

struct ReadingNote {
    QUuid id;
    QString sourceText;
    QString translation;
    QString explanation;
    Instant createdAt;
    QList<FollowUpExchange> followUps;

    QJsonObject toJson() const;
    static std::optional<ReadingNote> fromJson(const QJsonValue& value);
    friend bool operator==(const ReadingNote&, const ReadingNote&) = default;
};

enum class ReadingContextSource { webURL, filePath, appWindow, windowSession };

QString storedText(ReadingContextSource source);
std::optional<ReadingContextSource> readingContextSource(const QString& stored);

struct ReadingContext {
    QString key;
    QString displayName;
    ReadingContextSource source = ReadingContextSource::windowSession;

    QJsonObject toJson() const;
    static std::optional<ReadingContext> fromJson(const QJsonValue& value);
    friend bool operator==(const ReadingContext&, const ReadingContext&) = default;
};

size_t qHash(const ReadingContext& context, size_t seed = 0);

enum class SelectedTextKind { wordOrPhrase, sentence, paragraph };

struct ExplanationRequest {
    QString selectedText;
    QString language;

    // Derived on every read from the selected text.
    SelectedTextKind kind() const;
    friend bool operator==(const ExplanationRequest&, const ExplanationRequest&) = default;
};

struct ExplanationResult {
    QString translation;
    QString explanation;
    friend bool operator==(const ExplanationResult&, const ExplanationResult&) = default;
};

struct ChatTurn {
    enum class Role { user, assistant };
    Role role = Role::user;
    QString text;
    friend bool operator==(const ChatTurn&, const ChatTurn&) = default;
};

// A note's upload state, kept by the store beside each note.
struct NoteSyncState {
    bool created = false;
    qint64 syncedFollowUpCount = 0;
    friend bool operator==(const NoteSyncState&, const NoteSyncState&) = default;
};

struct NoteWithContext {
    ReadingNote note;
    ReadingContext context;
    friend bool operator==(const NoteWithContext&, const NoteWithContext&) = default;
};

struct NoteWithSyncState {
    ReadingNote note;
    NoteSyncState state;
    friend bool operator==(const NoteWithSyncState&, const NoteWithSyncState&) = default;
};

} // namespace norvexa

Q_DECLARE_METATYPE(norvexa::ReadingNote)
Q_DECLARE_METATYPE(norvexa::ReadingContext)
