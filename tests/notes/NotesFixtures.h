#pragma once

// Small builders of notes and of notes-file text for the store's tests.

#include "reading/Models.h"

#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace norvexa::testing {

// Note n has the id ABCDEF00-0000-4000-8000-<n as 12 digits> (letters, so case matters).
inline QUuid uid(int n) {
    return QUuid::fromString(QStringLiteral("ABCDEF00-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

inline int number(const QUuid& id) {
    return uuidText(id).right(12).toInt();
}

inline ReadingNote makeNote(int n, double createdAt, int followUps = 0) {
    ReadingNote note{uid(n),
                     QStringLiteral("source %1").arg(n),
                     QStringLiteral("translation %1").arg(n),
                     QStringLiteral("explanation %1").arg(n),
                     Instant{createdAt},
                     {}};
    for (int i = 0; i < followUps; ++i)
        note.followUps.append(FollowUpExchange{uid(1000 * n + i), QStringLiteral("question %1").arg(i),
                                               QStringLiteral("answer %1").arg(i)});
    return note;
}

inline ReadingContext makeContext(const QString& key, const QString& name = QStringLiteral("Page"),
                                  ReadingContextSource source = ReadingContextSource::webURL) {
    return ReadingContext{key, name, source};
}

// The JSON text of makeNote(n, createdAt, followUps).
inline QByteArray noteJson(int n, double createdAt, int followUps = 0) {
    QByteArray exchanges;
    for (int i = 0; i < followUps; ++i) {
        if (i)
            exchanges += ',';
        exchanges += QStringLiteral(R"({"answer":"answer %1","id":"%2","question":"question %1"})")
                         .arg(i)
                         .arg(uuidText(uid(1000 * n + i)))
                         .toUtf8();
    }
    return R"({"createdAt":)" + QByteArray::number(createdAt, 'g', QLocale::FloatingPointShortest) +
           R"(,"explanation":"explanation )" + QByteArray::number(n) + R"(","followUps":[)" + exchanges +
           R"(],"id":")" + uuidText(uid(n)).toUtf8() + R"(","sourceText":"source )" + QByteArray::number(n) +
           R"(","translation":"translation )" + QByteArray::number(n) + R"("})";
}

inline QByteArray bucketJson(const char* key, const char* name, const char* source,
                             const QByteArrayList& notes) {
    return QByteArray(R"({"context":{"displayName":")") + name + R"(","key":")" + key + R"(","source":")" +
           source + R"("},"notes":[)" + notes.join(',') + "]}";
}

inline QByteArray stateJson(int n, bool created, qint64 count) {
    return '"' + uuidText(uid(n)).toUtf8() + R"(":{"created":)" + (created ? "true" : "false") +
           R"(,"syncedFollowUpCount":)" + QByteArray::number(count) + '}';
}

// One member of "syncStates", its key and value given as they are to be written.
inline QByteArray stateEntry(const QString& key, const QByteArray& value) {
    return '"' + key.toUtf8() + "\":" + value;
}

inline QByteArray currentForm(const QByteArrayList& buckets, const QByteArrayList& states) {
    return R"({"buckets":[)" + buckets.join(',') + R"(],"syncStates":{)" + states.join(',') + "}}";
}

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The whole file written for one note with one follow-up and two states
// (the fileText test builds that store); kept here, where moc does not read.
inline QByteArray oneNoteFileText() {
    return R"({
  "buckets": [
    {
      "context": {
        "displayName": "Page",
        "key": "web-url:https://example.com",
        "source": "webURL"
      },
      "notes": [
        {
          "createdAt": 787654321.5,
          "explanation": "explanation 1",
          "followUps": [
            {
              "answer": "answer 0",
              "id": "ABCDEF00-0000-4000-8000-000000001000",
              "question": "question 0"
            }
          ],
          "id": "ABCDEF00-0000-4000-8000-000000000001",
          "sourceText": "say \"hi\"\n",
          "translation": "translation 1"
        }
      ]
    }
  ],
  "syncStates": {
    "ABCDEF00-0000-4000-8000-000000000001": {
      "created": false,
      "syncedFollowUpCount": 0
    },
    "ABCDEF00-0000-4000-8000-000000000002": {
      "created": true,
      "syncedFollowUpCount": 3
    }
  }
}
)";
}

} // namespace norvexa::testing
