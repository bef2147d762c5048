#include "notes/NotesStore.h"

#include "notes/NotesChangeNotifier.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

#include <sys/stat.h>
#include <unistd.h>

namespace norvexa {

namespace {

Q_LOGGING_CATEGORY(lcNotesStore, "norvexa.notes")

const QString fileName = QStringLiteral("notes.json");
const QString folderName = QStringLiteral("norvexa");
const QString cloudKey = QStringLiteral("cloud");
const QString cloudDisplayName = QStringLiteral("Synced");
constexpr QChar contentSeparator(0x0001);

constexpr QFileDevice::Permissions privateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions privateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void logSaveFailure(const QString& reason) {
    // One line, verbatim: the reason is an argument, never a format.
    qCWarning(lcNotesStore).noquote() << QStringLiteral("norvexa could not save notes: ") + reason;
}

// Creates folder and its missing parents, each private to the user.
bool makeFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    const QString parent = info.absolutePath();
    if (parent != info.absoluteFilePath() && !makeFolder(parent))
        return false;
    return QDir().mkdir(folder, privateFolder) || QFileInfo(folder).isDir();
}

QString contentKey(const ReadingNote& note) {
    return note.sourceText + contentSeparator + note.explanation;
}

// ---- decoding -------------------------------------------------------------

std::optional<NotesStore::Bucket> decodeBucket(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    auto context = ReadingContext::fromJson(o.value(QLatin1StringView("context")));
    const QJsonValue notes = o.value(QLatin1StringView("notes"));
    if (!context || !notes.isArray())
        return std::nullopt;
    NotesStore::Bucket bucket{*context, {}};
    const QJsonArray array = notes.toArray();
    bucket.notes.reserve(array.size());
    for (const QJsonValue& n : array) {
        auto note = ReadingNote::fromJson(n);
        if (!note)
            return std::nullopt;
        bucket.notes.append(std::move(*note));
    }
    return bucket;
}

std::optional<QList<NotesStore::Bucket>> decodeBuckets(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    QList<NotesStore::Bucket> buckets;
    for (const QJsonValue& b : value.toArray()) {
        auto bucket = decodeBucket(b);
        if (!bucket)
            return std::nullopt;
        buckets.append(std::move(*bucket));
    }
    return buckets;
}

// A JSON integer: a number with no fraction that fits in 64 bits.
std::optional<qint64> decodeInteger(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const qint64 a = value.toInteger(0), b = value.toInteger(1);
    if (a != b)
        return std::nullopt;
    return a;
}

std::optional<NoteSyncState> decodeState(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue created = o.value(QLatin1StringView("created"));
    const auto count = decodeInteger(o.value(QLatin1StringView("syncedFollowUpCount")));
    if (!created.isBool() || !count)
        return std::nullopt;
    // Never written by this store; the sync engine relies on counts of zero or more.
    return NoteSyncState{created.toBool(), std::max<qint64>(*count, 0)};
}

// ---- encoding -------------------------------------------------------------

// Writes JSON with two-space indentation. Every object is written with its
// keys in ascending order, so each writer below lists its keys sorted.
class JsonWriter {
public:
    explicit JsonWriter(qsizetype reserve) { m_out.reserve(reserve); }

    QByteArray take() { return std::move(m_out); }

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    void key(const char* name) {
        separate();
        m_out.append('"').append(name).append("\": ");
        m_afterKey = true;
    }
    void value(const QString& s) {
        separate();
        string(s);
    }
    void value(bool b) {
        separate();
        m_out.append(b ? "true" : "false");
    }
    void value(qint64 n) {
        separate();
        m_out.append(QByteArray::number(n));
    }
    void value(double d) {
        separate();
        // Shortest text that reads back as the same double; JSON has no
        // infinities or NaN, which no date of a note can hold anyway.
        m_out.append(std::isfinite(d) ? QByteArray::number(d, 'g', QLocale::FloatingPointShortest)
                                      : QByteArray("0"));
    }
    // Standard UUID text, upper case, as uuidText() gives, without temporaries.
    void value(const QUuid& id) {
        static constexpr char hex[] = "0123456789ABCDEF";
        separate();
        char text[38];
        char* out = text;
        *out++ = '"';
        auto put = [&out](quint64 v, int digits) {
            for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
                *out++ = hex[(v >> shift) & 0xf];
        };
        put(id.data1, 8);
        *out++ = '-';
        put(id.data2, 4);
        *out++ = '-';
        put(id.data3, 4);
        *out++ = '-';
        put(quint64(id.data4[0]) << 8 | id.data4[1], 4);
        *out++ = '-';
        for (int i = 2; i < 8; ++i)
            put(id.data4[i], 2);
        *out++ = '"';
        m_out.append(text, out - text);
    }
    void keyString(const QString& s) {
        separate();
        string(s);
        m_out.append(": ");
        m_afterKey = true;
    }

private:
    void open(char c) {
        separate();
        m_out.append(c);
        ++m_depth;
        m_first = true;
    }
    void close(char c) {
        --m_depth;
        if (!m_first)
            newline();
        m_out.append(c);
        m_first = false;
    }
    void separate() {
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        if (m_depth == 0)
            return;
        if (!m_first)
            m_out.append(',');
        newline();
        m_first = false;
    }
    void newline() {
        static constexpr char spaces[] = "                                                                ";
        m_out.append('\n');
        for (qsizetype left = m_depth * 2; left > 0; left -= 64)
            m_out.append(spaces, std::min<qsizetype>(left, 64));
    }
    // UTF-16 straight to escaped UTF-8 in the output, without a temporary:
    // this loop is most of the cost of a save.
    void string(const QString& s) {
        static constexpr char hex[] = "0123456789abcdef";
        const qsizetype start = m_out.size();
        m_out.resize(start + s.size() * 6 + 2); // the longest form of a unit is "\u00XX"
        char* out = m_out.data() + start;
        *out++ = '"';
        const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
        const char16_t* const end = p + s.size();
        while (p != end) {
            const char16_t c = *p++;
            if (c < 0x80) {
                if (c >= 0x20 && c != u'"' && c != u'\\') {
                    *out++ = char(c);
                    continue;
                }
                *out++ = '\\';
                switch (c) {
                case u'"':
                    *out++ = '"';
                    break;
                case u'\\':
                    *out++ = '\\';
                    break;
                case u'\n':
                    *out++ = 'n';
                    break;
                case u'\r':
                    *out++ = 'r';
                    break;
                case u'\t':
                    *out++ = 't';
                    break;
                case u'\b':
                    *out++ = 'b';
                    break;
                case u'\f':
                    *out++ = 'f';
                    break;
                default:
                    *out++ = 'u';
                    *out++ = '0';
                    *out++ = '0';
                    *out++ = hex[c >> 4];
                    *out++ = hex[c & 0xf];
                }
                continue;
            }
            char32_t code = c;
            if (QChar::isHighSurrogate(c) && p != end && QChar::isLowSurrogate(*p))
                code = QChar::surrogateToUcs4(c, *p++);
            else if (QChar::isSurrogate(c))
                code = QChar::ReplacementCharacter; // a lone half cannot be written as UTF-8
            if (code < 0x800) {
                *out++ = char(0xc0 | (code >> 6));
            } else if (code < 0x10000) {
                *out++ = char(0xe0 | (code >> 12));
                *out++ = char(0x80 | ((code >> 6) & 0x3f));
            } else {
                *out++ = char(0xf0 | (code >> 18));
                *out++ = char(0x80 | ((code >> 12) & 0x3f));
                *out++ = char(0x80 | ((code >> 6) & 0x3f));
            }
            *out++ = char(0x80 | (code & 0x3f));
        }
        *out++ = '"';
        m_out.resize(out - m_out.constData());
    }

    QByteArray m_out;
    int m_depth = 0;
    bool m_first = true;
    bool m_afterKey = false;
};

void writeContext(JsonWriter& w, const ReadingContext& c) {
    w.beginObject();
    w.key("displayName");
    w.value(c.displayName);
    w.key("key");
    w.value(c.key);
    w.key("source");
    w.value(storedText(c.source));
    w.endObject();
}

void writeNote(JsonWriter& w, const ReadingNote& n) {
    w.beginObject();
    w.key("createdAt");
    w.value(n.createdAt.sinceReferenceDate);
    w.key("explanation");
    w.value(n.explanation);
    w.key("followUps");
    w.beginArray();
    for (const FollowUpExchange& f : n.followUps) {
        w.beginObject();
        w.key("answer");
        w.value(f.answer);
        w.key("id");
        w.value(f.id);
        w.key("question");
        w.value(f.question);
        w.endObject();
    }
    w.endArray();
    w.key("id");
    w.value(n.id);
    w.key("sourceText");
    w.value(n.sourceText);
    w.key("translation");
    w.value(n.translation);
    w.endObject();
}

} // namespace

NotesStore::NotesStore(std::optional<QString> storeFile)
    : m_storeFile(storeFile ? *storeFile : defaultStoreFile().value_or(QString())) {
    load();
}

std::optional<QString> NotesStore::defaultStoreFile() {
    return storeFileIn(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                       QDir::tempPath());
}

std::optional<QString> NotesStore::storeFileIn(const QString& dataFolder, const QString& tempFolder) {
    if (!dataFolder.isEmpty())
        return QDir(dataFolder).filePath(folderName + u'/' + fileName);
    if (tempFolder.isEmpty())
        return std::nullopt;
    // The temporary folder is shared with every user: use our folder there
    // only when it is a real folder (not a link), ours, and closed to others.
    const QString folder = QDir(tempFolder).filePath(folderName);
    QDir().mkdir(folder, privateFolder);
    struct stat st {};
    const QByteArray native = QFile::encodeName(folder);
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 07777) != 0700)
        return std::nullopt;
    return QDir(folder).filePath(fileName);
}

std::optional<NotesStore::Decoded> NotesStore::decode(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    Decoded decoded;
    if (doc.isObject()) {
        const QJsonObject root = doc.object();
        auto buckets = decodeBuckets(root.value(QLatin1StringView("buckets")));
        if (!buckets)
            return std::nullopt;
        decoded.buckets = std::move(*buckets);
        const QJsonValue states = root.value(QLatin1StringView("syncStates"));
        if (states.isObject()) {
            const QJsonObject map = states.toObject();
            for (auto it = map.begin(); it != map.end(); ++it) {
                auto state = decodeState(it.value());
                if (!state)
                    return std::nullopt;
                decoded.syncStates.insert(it.key(), *state);
            }
        } else if (!states.isNull() && !states.isUndefined()) {
            return std::nullopt;
        }
        return decoded;
    }
    if (doc.isArray()) {
        // The older form: buckets only; its notes were all uploaded.
        auto buckets = decodeBuckets(doc.array());
        if (!buckets)
            return std::nullopt;
        decoded.buckets = std::move(*buckets);
        for (const Bucket& b : decoded.buckets)
            for (const ReadingNote& n : b.notes)
                decoded.syncStates.insert(uuidText(n.id), NoteSyncState{true, n.followUps.size()});
        return decoded;
    }
    return std::nullopt;
}

void NotesStore::load() {
    if (m_storeFile.isEmpty() || !QFileInfo::exists(m_storeFile))
        return;
    QFile file(m_storeFile);
    if (!file.open(QIODevice::ReadOnly)) {
        // Someone else's or unreadable: never replace what we could not read.
        m_writeRefusal = QStringLiteral("the notes file exists but cannot be read (%1); it is left as it is")
                             .arg(file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_writeRefusal = QStringLiteral("the notes file exists but cannot be read (%1); it is left as it is")
                             .arg(file.errorString());
        return;
    }
    file.close();

    auto decoded = decode(bytes);
    if (!decoded) {
        // Keep the user's bytes: move them out of the way before anything is
        // written in their place, and start empty.
        const QFileInfo info(m_storeFile);
        const QString stamp =
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
        for (int attempt = 1; attempt <= 100; ++attempt) {
            QString name = info.fileName() + QStringLiteral(".corrupt-") + stamp;
            if (attempt > 1)
                name += u'-' + QString::number(attempt);
            const QString target = info.dir().filePath(name);
            if (QFileInfo::exists(target))
                continue;
            if (QFile::rename(m_storeFile, target)) {
                qCWarning(lcNotesStore).noquote()
                    << QStringLiteral("norvexa set aside a notes file it could not read as ") + name;
                return;
            }
            break;
        }
        m_writeRefusal =
            QStringLiteral("the notes file could not be read as notes and could not be set aside; "
                           "it is left as it is");
        return;
    }
    for (Bucket& b : decoded->buckets)
        putBucket(std::move(b));
    m_syncStates = std::move(decoded->syncStates);
}

void NotesStore::putBucket(Bucket bucket) {
    const auto it = m_bucketIndex.constFind(bucket.context.key);
    if (it == m_bucketIndex.constEnd()) {
        m_bucketIndex.insert(bucket.context.key, m_buckets.size());
        m_buckets.append(std::move(bucket));
        return;
    }
    // A second bucket of one key (only a foreign file has one): its notes
    // join the first bucket, which keeps its context.
    m_buckets[*it].notes.append(bucket.notes);
}

QByteArray NotesStore::encoded() const {
    qsizetype estimate = 64;
    for (const Bucket& b : m_buckets)
        estimate += 256 + b.notes.size() * 2048;
    JsonWriter w(estimate + m_syncStates.size() * 128);
    w.beginObject();
    w.key("buckets");
    w.beginArray();
    for (const Bucket& b : m_buckets) {
        w.beginObject();
        w.key("context");
        writeContext(w, b.context);
        w.key("notes");
        w.beginArray();
        for (const ReadingNote& n : b.notes)
            writeNote(w, n);
        w.endArray();
        w.endObject();
    }
    w.endArray();
    w.key("syncStates");
    w.beginObject();
    QList<QString> ids = m_syncStates.keys();
    std::sort(ids.begin(), ids.end());
    for (const QString& id : ids) {
        const NoteSyncState& s = m_syncStates[id];
        w.keyString(id);
        w.beginObject();
        w.key("created");
        w.value(s.created);
        w.key("syncedFollowUpCount");
        w.value(qint64(s.syncedFollowUpCount));
        w.endObject();
    }
    w.endObject();
    w.endObject();
    QByteArray out = w.take();
    out.append('\n');
    return out;
}

void NotesStore::save() {
    if (m_storeFile.isEmpty()) {
        logSaveFailure(QStringLiteral("there is no private folder for the notes file"));
        return;
    }
    if (!m_writeRefusal.isEmpty()) {
        logSaveFailure(m_writeRefusal);
        return;
    }
    const QString folder = QFileInfo(m_storeFile).absolutePath();
    if (!makeFolder(folder)) {
        logSaveFailure(QStringLiteral("the folder of the notes file could not be created"));
        return;
    }
    QSaveFile file(m_storeFile);
    if (!file.open(QIODevice::WriteOnly)) {
        logSaveFailure(file.errorString());
        return;
    }
    file.setPermissions(privateFile);
    const QByteArray bytes = encoded();
    if (file.write(bytes) != bytes.size()) {
        logSaveFailure(file.errorString());
        file.cancelWriting();
        return;
    }
    if (!file.commit())
        logSaveFailure(file.errorString());
}

QList<NoteWithContext> NotesStore::gathered() const {
    QList<NoteWithContext> all;
    for (const Bucket& b : m_buckets)
        for (const ReadingNote& n : b.notes)
            all.append(NoteWithContext{n, b.context});
    std::stable_sort(all.begin(), all.end(), [](const NoteWithContext& a, const NoteWithContext& b) {
        return a.note.createdAt.sinceReferenceDate > b.note.createdAt.sinceReferenceDate;
    });
    return all;
}

QList<ReadingNote> NotesStore::allNotes() const {
    QList<ReadingNote> notes;
    for (const Bucket& b : m_buckets)
        notes.append(b.notes);
    std::stable_sort(notes.begin(), notes.end(), [](const ReadingNote& a, const ReadingNote& b) {
        return a.createdAt.sinceReferenceDate > b.createdAt.sinceReferenceDate;
    });
    return notes;
}

QList<NoteWithContext> NotesStore::allNotesWithContexts() const {
    return gathered();
}

void NotesStore::add(const ReadingNote& note, const ReadingContext& context) {
    const auto it = m_bucketIndex.constFind(context.key);
    if (it == m_bucketIndex.constEnd())
        putBucket(Bucket{context, {note}});
    else
        m_buckets[*it].notes.append(note);
    m_syncStates.insert(uuidText(note.id), NoteSyncState{false, 0});
    save();
    NotesChangeNotifier::instance().post();
}

void NotesStore::update(const ReadingNote& note, const ReadingContext& context) {
    const auto it = m_bucketIndex.constFind(context.key);
    if (it == m_bucketIndex.constEnd())
        return;
    QList<ReadingNote>& notes = m_buckets[*it].notes;
    const auto found =
        std::find_if(notes.begin(), notes.end(), [&](const ReadingNote& n) { return n.id == note.id; });
    if (found == notes.end())
        return;
    *found = note;
    save();
    NotesChangeNotifier::instance().post();
}

QList<NoteWithSyncState> NotesStore::pendingSync() const {
    QList<NoteWithSyncState> pending;
    for (const Bucket& b : m_buckets) {
        for (const ReadingNote& n : b.notes) {
            const NoteSyncState state = m_syncStates.value(uuidText(n.id));
            if (state.created && state.syncedFollowUpCount >= n.followUps.size())
                continue;
            pending.append(NoteWithSyncState{n, state});
        }
    }
    return pending;
}

void NotesStore::markSynced(const QUuid& noteID, qint64 followUpCount) {
    m_syncStates.insert(uuidText(noteID), NoteSyncState{true, followUpCount});
    save();
}

void NotesStore::mergeRemote(const QList<ReadingNote>& notes) {
    QSet<QString> knownIds;
    QSet<QString> knownContents;
    for (const Bucket& b : m_buckets) {
        for (const ReadingNote& n : b.notes) {
            knownIds.insert(uuidText(n.id).toLower());
            knownContents.insert(contentKey(n));
        }
    }
    if (notes.isEmpty())
        return;
    const auto it = m_bucketIndex.constFind(cloudKey);
    Bucket cloud =
        it != m_bucketIndex.constEnd()
            ? m_buckets[*it]
            : Bucket{ReadingContext{cloudKey, cloudDisplayName, ReadingContextSource::appWindow}, {}};
    bool added = false;
    for (const ReadingNote& n : notes) {
        const QString id = uuidText(n.id).toLower();
        if (knownIds.contains(id) || knownContents.contains(contentKey(n)))
            continue;
        cloud.notes.append(n);
        m_syncStates.insert(uuidText(n.id), NoteSyncState{true, n.followUps.size()});
        knownIds.insert(id);
        added = true;
    }
    if (!added)
        return;
    if (it != m_bucketIndex.constEnd())
        m_buckets[*it] = std::move(cloud);
    else
        putBucket(std::move(cloud));
    save();
    NotesChangeNotifier::instance().post();
}

} // namespace norvexa
