#include "notes/NotesStore.h"
#include "notes/NotesChangeNotifier.h"
#include "notes/NotesFixtures.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include <sys/stat.h>
#include <unistd.h>

using namespace norvexa;
using namespace norvexa::testing;

namespace {

const QRegularExpression
    setAsideLine(QStringLiteral(R"(^norvexa set aside a notes file it could not read as )"
                                R"(notes\.json\.corrupt-\d{8}T\d{6}Z$)"));
const QRegularExpression saveFailedLine(QStringLiteral("^norvexa could not save notes: \\S[^\\n]*$"));

QString contextText(const ReadingContext& c) {
    return c.key + u'/' + c.displayName + u'/' + storedText(c.source);
}

// "n@key/name/source" for every note, in the order allNotesWithContexts() gives.
QString notesSummary(const NotesStore& store) {
    QStringList parts;
    for (const NoteWithContext& n : store.allNotesWithContexts())
        parts << QString::number(number(n.note.id)) + u'@' + contextText(n.context);
    return parts.join(u' ');
}

QString stateText(const NoteSyncState& s) {
    return (s.created ? QStringLiteral("t/") : QStringLiteral("f/")) + QString::number(s.syncedFollowUpCount);
}

// "n:t/2" for every pending note, in pendingSync() order.
QString pendingSummary(const NotesStore& store) {
    QStringList parts;
    for (const NoteWithSyncState& p : store.pendingSync())
        parts << QString::number(number(p.note.id)) + u':' + stateText(p.state);
    return parts.join(u' ');
}

// Every stored sync state as the store would write it, "n:t/2" (or the raw
// key when it is not one of the fixtures' upper-case ids).
QString statesSummary(const NotesStore& store) {
    const QJsonObject states =
        QJsonDocument::fromJson(store.encoded()).object().value(u"syncStates").toObject();
    QStringList parts;
    for (auto it = states.begin(); it != states.end(); ++it) {
        const QJsonObject s = it.value().toObject();
        const QString key =
            it.key().startsWith(u"ABCDEF00") ? QString::number(number(*parseUuid(it.key()))) : it.key();
        parts << key + u':' +
                     stateText({s.value(u"created").toBool(), s.value(u"syncedFollowUpCount").toInteger()});
    }
    return parts.join(u' ');
}

QStringList setAsideFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("notes.json.corrupt-*")}, QDir::Files);
}

// Puts a marker in place of the file: a save replaces it, nothing else does
// (the store reads its file only when it is created).
const QByteArray marker = "not saved since";
void plantMarker(const QString& path) {
    QVERIFY(writeAll(path, marker));
}
bool savedSinceMarker(const QString& path) {
    return readAll(path) != marker;
}

mode_t mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

const QByteArray missing = "<missing>";

} // namespace

class NotesStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void load_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("setAside");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<QString>("states");

        const QByteArray k1 = bucketJson("k1", "One", "webURL", {noteJson(1, 100), noteJson(2, 200, 1)});
        auto good = [](const char* name, const QByteArray& file, const char* notes, const char* pending,
                       const char* states) {
            QTest::newRow(name) << file << false << QString::fromUtf8(notes) << QString::fromUtf8(pending)
                                << QString::fromUtf8(states);
        };
        auto bad = [](const char* name, const QByteArray& file) {
            QTest::newRow(name) << file << true << QString() << QString() << QString();
        };

        good("missing", missing, "", "", "");
        good("older form without buckets", "[]", "", "", "");
        good("no buckets", R"({"buckets": []})", "", "", "");
        good("older form, 0 and 3 follow-ups",
             "[" + bucketJson("k1", "One", "webURL", {noteJson(1, 100), noteJson(2, 200, 3)}) + "]",
             "2@k1/One/webURL 1@k1/One/webURL", "", "1:t/0 2:t/3");
        good("no syncStates", R"({"buckets":[)" + k1 + "]}", "2@k1/One/webURL 1@k1/One/webURL", "1:f/0 2:f/0",
             "");
        good("null syncStates", R"({"buckets":[)" + k1 + R"(],"syncStates":null})",
             "2@k1/One/webURL 1@k1/One/webURL", "1:f/0 2:f/0", "");
        good("states kept, also of missing notes",
             currentForm({k1}, {stateJson(1, true, 0), stateJson(2, true, 1), stateJson(9, false, 4)}),
             "2@k1/One/webURL 1@k1/One/webURL", "", "1:t/0 2:t/1 9:f/4");
        good("lower-case state key matches no note",
             currentForm(
                 {k1}, {stateEntry(uuidText(uid(1)).toLower(), R"({"created":true,"syncedFollowUpCount":0})"),
                        stateJson(2, true, 1)}),
             "2@k1/One/webURL 1@k1/One/webURL", "1:f/0", "2:t/1 abcdef00-0000-4000-8000-000000000001:t/0");
        good("source filePath", currentForm({bucketJson("f", "Doc", "filePath", {noteJson(1, 100)})}, {}),
             "1@f/Doc/filePath", "1:f/0", "");
        good("unknown members ignored",
             R"({"version":3,"buckets":[{"extra":1,"context":{"displayName":"One","key":"k1","source":)"
             "\"appWindow\"},\"notes\":[" +
                 noteJson(1, 100) + "]}]}",
             "1@k1/One/appWindow", "1:f/0", "");
        good("two buckets of one key join the first",
             currentForm({bucketJson("k1", "One", "webURL", {noteJson(1, 50), noteJson(3, 50)}),
                          bucketJson("k2", "Two", "appWindow", {noteJson(2, 50)}),
                          bucketJson("k1", "Other", "windowSession", {noteJson(4, 50)})},
                         {}),
             "1@k1/One/webURL 3@k1/One/webURL 4@k1/One/webURL 2@k2/Two/appWindow", "1:f/0 3:f/0 4:f/0 2:f/0",
             "");
        good("negative count read as 0",
             currentForm({bucketJson("k1", "One", "webURL", {noteJson(1, 100, 1), noteJson(2, 200)})},
                         {stateJson(1, true, -2), stateJson(2, true, -1)}),
             "2@k1/One/webURL 1@k1/One/webURL", "1:t/0", "1:t/0 2:t/0");

        bad("not JSON", "notes");
        bad("empty file", "");
        bad("truncated", currentForm({k1}, {}).left(60));
        bad("a JSON text", "\"buckets\"");
        bad("buckets missing", R"({"syncStates":{}})");
        QByteArray noTranslation = noteJson(3, 300);
        noTranslation.replace(R"(,"translation":"translation 3")", "");
        bad("one note lacking translation",
            currentForm({k1, bucketJson("k2", "Two", "webURL", {noTranslation})}, {}));
        bad("unknown source", currentForm({bucketJson("k1", "One", "pdf", {noteJson(1, 100)})}, {}));
        bad("null buckets", R"({"buckets":null})");
        bad("null context", R"({"buckets":[{"context":null,"notes":[]}]})");
        QByteArray nullText = noteJson(1, 100);
        nullText.replace("\"translation 1\"", "null");
        bad("null translation", currentForm({bucketJson("k1", "One", "webURL", {nullText})}, {}));
        QByteArray nullFollowUps = noteJson(1, 100);
        nullFollowUps.replace("\"followUps\":[]", "\"followUps\":null");
        bad("null followUps", currentForm({bucketJson("k1", "One", "webURL", {nullFollowUps})}, {}));
        bad("null state", currentForm({k1}, {stateEntry(uuidText(uid(1)), "null")}));
        bad("null created",
            currentForm({k1}, {stateEntry(uuidText(uid(1)), R"({"created":null,"syncedFollowUpCount":0})")}));
        bad("count with a fraction",
            currentForm({k1},
                        {stateEntry(uuidText(uid(1)), R"({"created":true,"syncedFollowUpCount":1.5})")}));
        bad("syncStates an array", R"({"buckets":[],"syncStates":[]})");
        QByteArray bracedId = noteJson(1, 100);
        bracedId.replace(uuidText(uid(1)).toUtf8(), '{' + uuidText(uid(1)).toUtf8() + '}');
        bad("braced id", currentForm({bucketJson("k1", "One", "webURL", {bracedId})}, {}));
        QByteArray shortId = noteJson(1, 100);
        shortId.replace(uuidText(uid(1)).toUtf8(), uuidText(uid(1)).remove(u'-').toUtf8());
        bad("id without dashes", currentForm({bucketJson("k1", "One", "webURL", {shortId})}, {}));
        bad("older form with a bad note", "[" + bucketJson("k1", "One", "webURL", {noTranslation}) + "]");
    }
    void load() {
        QFETCH(QByteArray, file);
        QFETCH(bool, setAside);
        QFETCH(QString, notes);
        QFETCH(QString, pending);
        QFETCH(QString, states);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.json"));
        if (file != missing)
            QVERIFY(writeAll(path, file));
        if (setAside)
            QTest::ignoreMessage(QtWarningMsg, setAsideLine);
        else
            QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QSignalSpy changed(&NotesChangeNotifier::instance(), &NotesChangeNotifier::norvexaNotesDidChange);

        NotesStore store(path);
        QCOMPARE(notesSummary(store), notes);
        QCOMPARE(pendingSummary(store), pending);
        QCOMPARE(statesSummary(store), states);
        QCOMPARE(changed.count(), 0);

        const QStringList aside = setAsideFiles(dir.path());
        if (!setAside) {
            QVERIFY(aside.isEmpty());
            if (file != missing)
                QCOMPARE(readAll(path), file); // loading never rewrites the file
            return;
        }
        // The user's bytes are kept beside the new file, before and after the first save.
        QCOMPARE(aside.size(), 1);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(readAll(dir.filePath(aside.first())), file);
        store.add(makeNote(7, 700), makeContext(QStringLiteral("k7")));
        QCOMPARE(readAll(dir.filePath(aside.first())), file);
        QCOMPARE(setAsideFiles(dir.path()), aside);
        QCOMPARE(notesSummary(NotesStore(path)), QStringLiteral("7@k7/Page/webURL"));
    }

    void setAsideTwiceKeepsBoth() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.json"));
        for (const QByteArray& bytes : {QByteArray("first"), QByteArray("second")}) {
            QVERIFY(writeAll(path, bytes));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^norvexa set aside")));
            NotesStore store(path);
        }
        QStringList kept;
        for (const QString& name : setAsideFiles(dir.path()))
            kept << QString::fromUtf8(readAll(dir.filePath(name)));
        kept.sort();
        QCOMPARE(kept, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
    }

    // A file that exists but cannot be read is never replaced: changes stay
    // in memory, every save logs, and the notification is still posted.
    void unreadableFileIsNeverOverwritten_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("a folder at the path") << true;
        QTest::newRow("no read permission") << false;
    }
    void unreadableFileIsNeverOverwritten() {
        QFETCH(bool, folder);
        if (!folder && ::geteuid() == 0)
            QSKIP("mode bits do not keep root from reading");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.json"));
        const QByteArray original = currentForm({bucketJson("k1", "One", "webURL", {noteJson(1, 100)})}, {});
        if (folder) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("notes.json")));
        } else {
            QVERIFY(writeAll(path, original));
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        }
        QSignalSpy changed(&NotesChangeNotifier::instance(), &NotesChangeNotifier::norvexaNotesDidChange);
        NotesStore store(path);
        QVERIFY(store.allNotes().isEmpty());

        for (int n : {2, 3}) {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^norvexa could not save notes: the notes "
                                                                   "file exists but cannot be read")));
            store.add(makeNote(n, 100.0 * n), makeContext(QStringLiteral("k1")));
        }
        QCOMPARE(changed.count(), 2);
        QCOMPARE(notesSummary(store), QStringLiteral("3@k1/Page/webURL 2@k1/Page/webURL"));
        QVERIFY(setAsideFiles(dir.path()).isEmpty());
        if (folder) {
            QVERIFY(QFileInfo(path).isDir());
        } else {
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            QCOMPARE(readAll(path), original);
        }
    }

    void saveIntoReadOnlyFolder() {
        QTemporaryDir dir;
        // Root ignores mode bits; /proc/self refuses new files even to root.
        const bool root = ::geteuid() == 0;
        const QString folder = root ? QStringLiteral("/proc/self") : dir.filePath(QStringLiteral("ro"));
        const QString path = QDir(folder).filePath(QStringLiteral("notes.json"));
        const QByteArray original = currentForm({bucketJson("k1", "One", "webURL", {noteJson(1, 100)})}, {});
        if (!root) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ro")));
            QVERIFY(writeAll(path, original));
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        NotesStore store(path);
        QSignalSpy changed(&NotesChangeNotifier::instance(), &NotesChangeNotifier::norvexaNotesDidChange);
        QTest::ignoreMessage(QtWarningMsg, saveFailedLine);
        store.add(makeNote(2, 200), makeContext(QStringLiteral("k2")));
        QCOMPARE(changed.count(), 1);
        QVERIFY(notesSummary(store).startsWith(QStringLiteral("2@k2/Page/webURL")));
        QTest::ignoreMessage(QtWarningMsg, saveFailedLine);
        store.markSynced(uid(2), 0);
        QCOMPARE(pendingSummary(store), root ? QString() : QStringLiteral("1:f/0"));
        if (!root) {
            QCOMPARE(readAll(path), original);
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner));
        }
    }

    void saveWhereTheFolderCannotBeMade() {
        QTemporaryDir dir;
        QVERIFY(writeAll(dir.filePath(QStringLiteral("plain")), "x"));
        NotesStore store(dir.filePath(QStringLiteral("plain/norvexa/notes.json")));
        QTest::ignoreMessage(
            QtWarningMsg, "norvexa could not save notes: the folder of the notes file could not be created");
        store.add(makeNote(1, 100), makeContext(QStringLiteral("k1")));
        QCOMPARE(store.allNotes().size(), 1);
    }

    void storeWithoutAFolderKeepsNotesInMemory() {
        NotesStore store{QString()};
        QSignalSpy changed(&NotesChangeNotifier::instance(), &NotesChangeNotifier::norvexaNotesDidChange);
        QTest::ignoreMessage(QtWarningMsg,
                             "norvexa could not save notes: there is no private folder for the notes file");
        store.add(makeNote(1, 100), makeContext(QStringLiteral("k1")));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(pendingSummary(store), QStringLiteral("1:f/0"));
    }

    void roundTrip() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a/b/notes.json"));
        const QList<double> dates = {
            787654321.123456789, 0.1 + 0.2, -31536000.5, std::nextafter(787654321.0, 1e300), 1e21, 4.9e-300};
        QList<NoteWithContext> added;
        {
            NotesStore store(path);
            const ReadingContext web = makeContext(QStringLiteral("web-url:https://example.com/a?b=\"c\""),
                                                   QStringLiteral("Example — 例子"));
            const ReadingContext app = makeContext(QStringLiteral("app-window:org.example.Reader:Doc \\ 1"),
                                                   QStringLiteral("Reader"), ReadingContextSource::appWindow);
            for (int i = 0; i < dates.size(); ++i) {
                ReadingNote note = makeNote(i + 1, dates[i], i % 3);
                note.sourceText =
                    QStringLiteral("line one\nline \"two\"\t\\ \u2028 \U0001F600 中文 \x01\x1f");
                note.explanation = QString();
                store.add(note, i % 2 ? app : web);
                added.append({note, i % 2 ? app : web});
            }
            added[0].note.followUps.append({uid(99), QStringLiteral("why?"), QStringLiteral("because")});
            store.update(added[0].note, web);
            store.markSynced(uid(2), 1);
            store.markSynced(uid(3), 2);
            store.mergeRemote({makeNote(50, 5.5, 2)});
        }
        QCOMPARE(mode(dir.filePath(QStringLiteral("a"))), mode_t(0700));
        QCOMPARE(mode(dir.filePath(QStringLiteral("a/b"))), mode_t(0700));
        QCOMPARE(mode(path), mode_t(0600));

        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        NotesStore reloaded(path);
        QList<NoteWithContext> expected = added;
        expected.append({makeNote(50, 5.5, 2), makeContext(QStringLiteral("cloud"), QStringLiteral("Synced"),
                                                           ReadingContextSource::appWindow)});
        std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
            return a.note.createdAt.sinceReferenceDate > b.note.createdAt.sinceReferenceDate;
        });
        QCOMPARE(reloaded.allNotesWithContexts(), expected);
        for (int i = 0; i < expected.size(); ++i) // bit for bit, not merely equal
            QCOMPARE(std::bit_cast<quint64>(reloaded.allNotes()[i].createdAt.sinceReferenceDate),
                     std::bit_cast<quint64>(expected[i].note.createdAt.sinceReferenceDate));
        QCOMPARE(pendingSummary(reloaded), QStringLiteral("1:f/0 5:f/0 4:f/0 6:f/0"));
        QCOMPARE(statesSummary(reloaded), QStringLiteral("1:f/0 2:t/1 3:t/2 4:f/0 5:f/0 6:f/0 50:t/2"));
        QCOMPARE(reloaded.encoded(), readAll(path));
    }

    // Half a surrogate pair cannot be written as UTF-8: it becomes U+FFFD, so
    // the file still decodes at the next launch.
    void loneSurrogateKeepsTheFileReadable() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.json"));
        ReadingNote note = makeNote(1, 100);
        note.sourceText = QString(QChar(0xd800)) + u'x' + QChar(0xdc00) + QStringLiteral("\U0001F600");
        NotesStore(path).add(note, makeContext(QStringLiteral("k1")));
        const QList<ReadingNote> back = NotesStore(path).allNotes();
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first().sourceText, QStringLiteral("\uFFFDx\uFFFD\U0001F600"));
    }

    // The exact text of the file: two-space indentation, keys sorted in every object.
    void fileText() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.json"));
        NotesStore store(path);
        QCOMPARE(store.encoded(), QByteArray("{\n  \"buckets\": [],\n  \"syncStates\": {}\n}\n"));
        ReadingNote note = makeNote(1, 787654321.5, 1);
        note.sourceText = QStringLiteral("say \"hi\"\n");
        store.add(note, makeContext(QStringLiteral("web-url:https://example.com"), QStringLiteral("Page")));
        store.markSynced(uid(2), 3);
        const QByteArray expected = oneNoteFileText();
        QCOMPARE(readAll(path), expected);
    }

    void notifications() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.json"));
        QSignalSpy changed(&NotesChangeNotifier::instance(), &NotesChangeNotifier::norvexaNotesDidChange);
        NotesStore store(path);
        const ReadingContext one = makeContext(QStringLiteral("k1"), QStringLiteral("One"));

        store.add(makeNote(1, 100), one);
        QCOMPARE(changed.count(), 1);
        store.add(makeNote(2, 200), makeContext(QStringLiteral("k1"), QStringLiteral("Renamed")));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(notesSummary(store), QStringLiteral("2@k1/One/webURL 1@k1/One/webURL"));

        plantMarker(path);
        store.update(makeNote(1, 100, 1), makeContext(QStringLiteral("k1"), QStringLiteral("Any")));
        QCOMPARE(changed.count(), 3);
        QVERIFY(savedSinceMarker(path));
        QCOMPARE(store.allNotes().last().followUps.size(), 1);

        plantMarker(path);
        store.update(makeNote(1, 100, 2), makeContext(QStringLiteral("k9"))); // no such bucket
        store.update(makeNote(9, 100, 2), one);                               // no such note
        store.mergeRemote({});
        store.mergeRemote({makeNote(2, 1)}); // known id
        QCOMPARE(changed.count(), 3);
        QVERIFY(!savedSinceMarker(path));

        store.markSynced(uid(1), 1);
        store.markSynced(uid(77), 4); // kept, though no note has that id
        QCOMPARE(changed.count(), 3);
        QVERIFY(savedSinceMarker(path));
        QCOMPARE(statesSummary(NotesStore(path)), QStringLiteral("1:t/1 2:f/0 77:t/4"));

        store.mergeRemote({makeNote(5, 500)});
        QCOMPARE(changed.count(), 4);

        store.add(makeNote(1, 100, 1), one); // same id again: two notes, state reset
        QCOMPARE(changed.count(), 5);
        QCOMPARE(notesSummary(store),
                 QStringLiteral("5@cloud/Synced/appWindow 2@k1/One/webURL 1@k1/One/webURL 1@k1/One/webURL"));
        QCOMPARE(pendingSummary(store), QStringLiteral("1:f/0 2:f/0 1:f/0"));

        NotesStore again(path);
        QCOMPARE(changed.count(), 5);
    }

    void pendingSync_data() {
        QTest::addColumn<int>("followUps");
        QTest::addColumn<QByteArray>("state"); // empty: no state stored
        QTest::addColumn<QString>("pending");
        QTest::newRow("created, behind") << 3 << stateJson(1, true, 2) << QStringLiteral("1:t/2");
        QTest::newRow("not created, count kept") << 2 << stateJson(1, false, 2) << QStringLiteral("1:f/2");
        QTest::newRow("created, level") << 3 << stateJson(1, true, 3) << QString();
        QTest::newRow("created, ahead") << 3 << stateJson(1, true, 5) << QString();
        QTest::newRow("no state") << 0 << QByteArray() << QStringLiteral("1:f/0");
        QTest::newRow("not created, no follow-ups") << 0 << stateJson(1, false, 0) << QStringLiteral("1:f/0");
        QTest::newRow("created, no follow-ups") << 0 << stateJson(1, true, 0) << QString();
    }
    void pendingSync() {
        QFETCH(int, followUps);
        QFETCH(QByteArray, state);
        QFETCH(QString, pending);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.json"));
        QVERIFY(writeAll(path, currentForm({bucketJson("k1", "One", "webURL", {noteJson(1, 100, followUps)})},
                                           state.isEmpty() ? QByteArrayList() : QByteArrayList{state})));
        NotesStore store(path);
        QCOMPARE(pendingSummary(store), pending);
    }

    void mergeRemote_data() {
        QTest::addColumn<QList<ReadingNote>>("server");
        QTest::addColumn<QString>("added"); // the cloud bucket's notes, stored order
        QTest::addColumn<QString>("states");

        auto texts = [](int n, const QString& source, const QString& explanation) {
            ReadingNote note = makeNote(n, 10.0 * n, 1);
            note.sourceText = source;
            note.explanation = explanation;
            note.translation = QStringLiteral("other");
            return note;
        };
        QTest::newRow("new note") << QList<ReadingNote>{makeNote(5, 50, 2)} << QStringLiteral("5")
                                  << QStringLiteral("1:f/0 5:t/2");
        QTest::newRow("known id, other texts")
            << QList<ReadingNote>{texts(1, QStringLiteral("a"), QStringLiteral("b"))} << QString()
            << QStringLiteral("1:f/0");
        QTest::newRow("id in lower case")
            << QList<ReadingNote>{texts(1, QStringLiteral("a"), QStringLiteral("b"))} << QString()
            << QStringLiteral("1:f/0");
        QTest::newRow("new id, same source and explanation")
            << QList<ReadingNote>{texts(5, QStringLiteral("source 1"), QStringLiteral("explanation 1"))}
            << QString() << QStringLiteral("1:f/0");
        QTest::newRow("separator keeps texts apart")
            << QList<ReadingNote>{texts(5, QStringLiteral("source"), QStringLiteral(" 1explanation 1"))}
            << QStringLiteral("5") << QStringLiteral("1:f/0 5:t/1");
        QTest::newRow("two new notes of the same texts")
            << QList<ReadingNote>{texts(5, QStringLiteral("x"), QStringLiteral("y")),
                                  texts(6, QStringLiteral("x"), QStringLiteral("y"))}
            << QStringLiteral("5 6") << QStringLiteral("1:f/0 5:t/1 6:t/1");
        QTest::newRow("one new id twice")
            << QList<ReadingNote>{texts(5, QStringLiteral("x"), QStringLiteral("y")),
                                  texts(5, QStringLiteral("z"), QStringLiteral("w"))}
            << QStringLiteral("5") << QStringLiteral("1:f/0 5:t/1");
    }
    void mergeRemote() {
        QFETCH(QList<ReadingNote>, server);
        QFETCH(QString, added);
        QFETCH(QString, states);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.json"));
        NotesStore store(path);
        store.add(makeNote(1, 100), makeContext(QStringLiteral("k1")));
        QSignalSpy changed(&NotesChangeNotifier::instance(), &NotesChangeNotifier::norvexaNotesDidChange);
        plantMarker(path);

        store.mergeRemote(server);
        QStringList cloud;
        for (const NoteWithContext& n : store.allNotesWithContexts())
            if (n.context == makeContext(QStringLiteral("cloud"), QStringLiteral("Synced"),
                                         ReadingContextSource::appWindow))
                cloud.prepend(QString::number(number(n.note.id))); // listed newest first
        QCOMPARE(cloud.join(u' '), added);
        QCOMPARE(statesSummary(store), states);
        QCOMPARE(changed.count(), added.isEmpty() ? 0 : 1);
        QCOMPARE(savedSinceMarker(path), !added.isEmpty());
    }

    void mergesShareTheCloudBucket() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.json"));
        {
            NotesStore store(path);
            store.mergeRemote({makeNote(5, 50)});
            store.mergeRemote({makeNote(6, 60)});
            QCOMPARE(notesSummary(store),
                     QStringLiteral("6@cloud/Synced/appWindow 5@cloud/Synced/appWindow"));
        }
        NotesStore store(path);
        QCOMPARE(notesSummary(store), QStringLiteral("6@cloud/Synced/appWindow 5@cloud/Synced/appWindow"));

        // A local bucket that happens to have the key keeps its own context.
        QTemporaryDir other;
        NotesStore local(other.filePath(QStringLiteral("notes.json")));
        local.add(makeNote(1, 10), makeContext(QStringLiteral("cloud"), QStringLiteral("Mine")));
        local.mergeRemote({makeNote(2, 20)});
        QCOMPARE(notesSummary(local), QStringLiteral("2@cloud/Mine/webURL 1@cloud/Mine/webURL"));
    }

    void newestFirstWithStableTies() {
        QTemporaryDir dir;
        NotesStore store(dir.filePath(QStringLiteral("notes.json")));
        store.add(makeNote(1, 100), makeContext(QStringLiteral("a")));
        store.add(makeNote(2, 300), makeContext(QStringLiteral("b")));
        store.add(makeNote(3, 100), makeContext(QStringLiteral("a")));
        store.add(makeNote(4, 200), makeContext(QStringLiteral("a")));
        store.add(makeNote(5, 100), makeContext(QStringLiteral("a")));
        QStringList order;
        for (const ReadingNote& n : store.allNotes())
            order << QString::number(number(n.id));
        QCOMPARE(order.join(u' '), QStringLiteral("2 4 1 3 5"));
        QCOMPARE(store.allNotes().size(), store.allNotesWithContexts().size());
    }

    void location() {
        QTemporaryDir dir;
        QCOMPARE(NotesStore::storeFileIn(QStringLiteral("/home/u/.local/share"), dir.path()),
                 QStringLiteral("/home/u/.local/share/norvexa/notes.json"));
        QCOMPARE(NotesStore::defaultStoreFile(),
                 QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     QStringLiteral("/norvexa/notes.json"));

        // The temporary fallback: made private when missing, refused when not private.
        const QString folder = dir.filePath(QStringLiteral("norvexa"));
        QCOMPARE(NotesStore::storeFileIn(QString(), dir.path()), folder + QStringLiteral("/notes.json"));
        QCOMPARE(mode(folder), mode_t(0700));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ExeOther));
        QCOMPARE(NotesStore::storeFileIn(QString(), dir.path()), std::nullopt);

        QTemporaryDir linked;
        QVERIFY(QDir(linked.path()).mkdir(QStringLiteral("target")));
        QVERIFY(QFile::setPermissions(linked.filePath(QStringLiteral("target")), QFileDevice::ReadOwner |
                                                                                     QFileDevice::WriteOwner |
                                                                                     QFileDevice::ExeOwner));
        QVERIFY(QFile::link(linked.filePath(QStringLiteral("target")),
                            linked.filePath(QStringLiteral("norvexa"))));
        QCOMPARE(NotesStore::storeFileIn(QString(), linked.path()), std::nullopt);

        QTemporaryDir plain;
        QVERIFY(writeAll(plain.filePath(QStringLiteral("norvexa")), "x"));
        QCOMPARE(NotesStore::storeFileIn(QString(), plain.path()), std::nullopt);

        if (::geteuid() == 0) { // only root can hand a folder to someone else
            QTemporaryDir foreign;
            const QString f = foreign.filePath(QStringLiteral("norvexa"));
            QVERIFY(QDir(foreign.path())
                        .mkdir(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
            QCOMPARE(::chown(QFile::encodeName(f).constData(), 65534, 65534), 0);
            QCOMPARE(NotesStore::storeFileIn(QString(), foreign.path()), std::nullopt);
        }
        QCOMPARE(NotesStore::storeFileIn(QString(), QString()), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(NotesStoreTest)
#include "NotesStoreTest.moc"
