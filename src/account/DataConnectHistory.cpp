#include "account/DataConnectHistory.h"

#include "account/AccountSession.h"
#include "account/AuthError.h"
#include "app/AppConfig.h"
#include "app/HttpExchange.h"
#include "app/TextRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimeZone>

namespace norvexa {

namespace {
Q_LOGGING_CATEGORY(lcHistory, "norvexa.history")

const QString dataConnectDomain = QStringLiteral("DataConnect");
const QString mutationKind = QStringLiteral("executeMutation");
const QString queryKind = QStringLiteral("executeQuery");

DataConnectHistory::Failure badUrl() {
    return {QStringLiteral("URL"), -1000, QStringLiteral("bad URL"), false};
}

DataConnectHistory::Failure decodingFailure(const QString& what) {
    return {QStringLiteral("JSON"), 4864, QStringLiteral("The answer could not be read: ") + what, false};
}

QString lowerUuid(const QUuid& id) {
    return uuidText(id).toLower();
}

// The elements' messages when "errors" is an array of objects with a text
// "message"; absent when it is anything else.
std::optional<QStringList> errorMessages(const QJsonValue& errors) {
    if (!errors.isArray())
        return std::nullopt;
    QStringList messages;
    for (const QJsonValue& element : errors.toArray()) {
        const QJsonValue message = element.toObject().value(u"message");
        if (!element.isObject() || !message.isString())
            return std::nullopt;
        messages << message.toString();
    }
    return messages;
}

bool isText(const QJsonObject& object, QStringView key) {
    return object.value(key).isString();
}

// One "ListNotes" note, or absent when it does not decode.
std::optional<ReadingNote> remoteNote(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    if (!value.isObject())
        return std::nullopt;
    for (const char16_t* key : {u"id", u"sourceText", u"explanation", u"createdAt"}) {
        if (!isText(object, QStringView(key)))
            return std::nullopt;
    }
    const QJsonValue translation = object.value(u"translation");
    if (!translation.isUndefined() && !translation.isNull() && !translation.isString())
        return std::nullopt;
    const QJsonValue followUps = object.value(u"followUps_on_note");
    if (!followUps.isArray())
        return std::nullopt;

    ReadingNote note;
    note.id =
        DataConnectHistory::uuidFromDataConnect(object.value(u"id").toString()).value_or(QUuid::createUuid());
    note.sourceText = object.value(u"sourceText").toString();
    note.translation = translation.toString();
    note.explanation = object.value(u"explanation").toString();
    note.createdAt = DataConnectHistory::parseInternetDateTime(object.value(u"createdAt").toString())
                         .value_or(Instant::now());
    for (const QJsonValue& element : followUps.toArray()) {
        const QJsonObject f = element.toObject();
        if (!element.isObject() || !isText(f, u"id") || !isText(f, u"question") || !isText(f, u"answer"))
            return std::nullopt;
        // The backend's follow-up ids are not ours: every listing gives new ones.
        note.followUps.append(
            {QUuid::createUuid(), f.value(u"question").toString(), f.value(u"answer").toString()});
    }
    return note;
}
} // namespace

DataConnectHistory::DataConnectHistory(AccountSession& auth, QNetworkAccessManager& network, QObject* parent)
    : QObject(parent)
    , auth_(auth)
    , network_(network) {}

bool DataConnectHistory::isConfigured() {
    return AppConfig::value(baseUrlKey) && AppConfig::value(apiKeyKey);
}

void DataConnectHistory::logFailure(const QString& line, const Failure& failure) {
    // Verbatim, never as a format; cut and with control characters escaped.
    qCWarning(lcHistory).noquote() << line + text::forLog(failure.description);
}

QCoro::Task<DataConnectHistory::Outcome> DataConnectHistory::execute(QString kind, QString operation,
                                                                     Variables variables) {
    QPointer<DataConnectHistory> self(this);
    const std::optional<QString> base = AppConfig::value(baseUrlKey);
    const std::optional<QString> key = AppConfig::value(apiKeyKey);
    if (!base || !key)
        co_return Outcome{badUrl(), {}};

    std::optional<QString> token;
    try {
        token = co_await auth_.idToken();
    } catch (const AuthError& error) {
        co_return Outcome{Failure{QStringLiteral("Auth"), int(error.kind()), error.errorDescription(), false},
                          {}};
    } catch (...) {
        co_return Outcome{Failure{QStringLiteral("Auth"), -1, QStringLiteral("the ID token failed"), false},
                          {}};
    }
    if (!self)
        co_return Outcome{Failure{QStringLiteral("URL"), -999, QStringLiteral("cancelled"), false}, {}};
    if (!token)
        co_return Outcome{
            Failure{QStringLiteral("URL"), -1013, QStringLiteral("user authentication required"), false}, {}};

    // The base exactly as configured; only the key is encoded, as a query value.
    const QUrl url(*base + u':' + kind + QStringLiteral("?key=") +
                       QString::fromLatin1(QUrl::toPercentEncoding(*key)),
                   QUrl::StrictMode);
    if (!HttpExchange::isAllowedUrl(url))
        co_return Outcome{badUrl(), {}};

    QNetworkRequest request = HttpExchange::request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("X-Firebase-Auth-Token"), token->toUtf8());

    QJsonObject variableObject;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it) {
        if (it.value())
            variableObject.insert(it.key(), *it.value());
    }
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("operationName"), operation},
                                                      {QStringLiteral("variables"), variableObject}})
                                .toJson(QJsonDocument::Compact);

    const HttpExchange::Reply reply = co_await HttpExchange::send(network_, request, "POST", body);
    if (!self)
        co_return Outcome{Failure{QStringLiteral("URL"), -999, QStringLiteral("cancelled"), false}, {}};
    if (!reply.ok()) {
        QString description = reply.errorString;
        description.replace(*key, QStringLiteral("<key>"));
        description.replace(QString::fromLatin1(QUrl::toPercentEncoding(*key)), QStringLiteral("<key>"));
        co_return Outcome{Failure{QStringLiteral("Network"), int(reply.error), description, false}, {}};
    }
    if (reply.status < 200 || reply.status > 299) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(reply.body);
        if (utf8.hasError())
            text = QStringLiteral("HTTP %1").arg(reply.status);
        co_return Outcome{Failure{dataConnectDomain, reply.status, text, true}, {}};
    }

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(reply.body, &parseError);
    const QJsonObject envelope = document.object();
    if (const auto messages = errorMessages(envelope.value(u"errors")); messages && !messages->isEmpty())
        co_return Outcome{Failure{dataConnectDomain, -1, messages->join(QStringLiteral("; ")), true}, {}};
    if (parseError.error != QJsonParseError::NoError)
        co_return Outcome{decodingFailure(parseError.errorString()), {}};
    if (!document.isObject())
        co_return Outcome{decodingFailure(QStringLiteral("not a JSON object")), {}};
    const QJsonValue errors = envelope.value(u"errors");
    if (!errors.isUndefined() && !errors.isNull() && !errorMessages(errors))
        co_return Outcome{decodingFailure(QStringLiteral("\"errors\" is not a list of messages")), {}};
    const QJsonValue data = envelope.value(u"data");
    if (data.isUndefined() || data.isNull())
        co_return Outcome{Failure{dataConnectDomain, -1, QStringLiteral("empty response"), false}, {}};
    co_return Outcome{std::nullopt, data};
}

QCoro::Task<bool> DataConnectHistory::saveProfile(std::optional<QString> hearAbout,
                                                  std::optional<QString> role,
                                                  std::optional<QString> industry) {
    if (!isConfigured())
        co_return false;
    // Built before the call: g++ 12 rejects braced lists as coroutine arguments.
    Variables variables;
    variables.insert(QStringLiteral("hearAbout"), hearAbout);
    variables.insert(QStringLiteral("role"), role);
    variables.insert(QStringLiteral("industry"), industry);
    const Outcome outcome = co_await execute(mutationKind, QStringLiteral("UpsertProfile"), variables);
    if (outcome.failure) {
        logFailure(QStringLiteral("norvexa: profile save failed — "), *outcome.failure);
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> DataConnectHistory::createNote(ReadingNote note) {
    if (!isConfigured())
        co_return false;
    Variables variables;
    variables.insert(QStringLiteral("id"), lowerUuid(note.id));
    variables.insert(QStringLiteral("sourceText"), note.sourceText);
    variables.insert(QStringLiteral("translation"), note.translation);
    variables.insert(QStringLiteral("explanation"), note.explanation);
    Outcome outcome = co_await execute(mutationKind, QStringLiteral("CreateNote"), variables);
    if (!outcome.failure) {
        const QJsonValue id = outcome.data.toObject().value(u"note_insert").toObject().value(u"id");
        if (!outcome.data.toObject().value(u"note_insert").isObject() || !id.isString())
            outcome.failure = decodingFailure(QStringLiteral("\"note_insert\" has no text \"id\""));
    }
    if (!outcome.failure)
        co_return true;
    // Only the backend's own word can say the note is already there: a lost
    // connection or a missing token is never taken for that.
    if (outcome.failure->reportedByBackend) {
        const QString lower = outcome.failure->description.toLower();
        for (const char16_t* marker : {u"duplicate", u"already exists", u"unique", u"constraint"}) {
            if (lower.contains(QStringView(marker)))
                co_return true;
        }
    }
    logFailure(QStringLiteral("norvexa: history create failed — "), *outcome.failure);
    co_return false;
}

QCoro::Task<NotesBackend::FollowUpUpload>
DataConnectHistory::addFollowUps(QUuid noteID, QList<FollowUpExchange> exchanges) {
    if (exchanges.isEmpty())
        co_return FollowUpUpload{true, 0};
    if (!isConfigured())
        co_return FollowUpUpload{false, 0};
    QPointer<DataConnectHistory> self(this);
    qsizetype accepted = 0;
    for (const FollowUpExchange& exchange : exchanges) {
        Variables variables;
        variables.insert(QStringLiteral("noteId"), lowerUuid(noteID));
        variables.insert(QStringLiteral("question"), exchange.question);
        variables.insert(QStringLiteral("answer"), exchange.answer);
        const Outcome outcome = co_await execute(mutationKind, QStringLiteral("AddFollowUp"), variables);
        if (outcome.failure) {
            logFailure(QStringLiteral("norvexa: follow-up upload failed — "), *outcome.failure);
            co_return FollowUpUpload{false, accepted};
        }
        ++accepted;
        if (!self)
            co_return FollowUpUpload{false, accepted};
    }
    co_return FollowUpUpload{true, accepted};
}

QCoro::Task<QList<ReadingNote>> DataConnectHistory::list() {
    if (!isConfigured())
        co_return {};
    Outcome outcome = co_await execute(queryKind, QStringLiteral("ListNotes"), Variables());
    QList<ReadingNote> notes;
    if (!outcome.failure) {
        const QJsonValue remote = outcome.data.toObject().value(u"notes");
        if (!remote.isArray())
            outcome.failure = decodingFailure(QStringLiteral("\"notes\" is not a list"));
        for (const QJsonValue& value : remote.toArray()) {
            std::optional<ReadingNote> note = remoteNote(value);
            if (!note) {
                // One unreadable note makes the whole listing fail.
                outcome.failure =
                    decodingFailure(QStringLiteral("a note does not have the expected members"));
                break;
            }
            notes.append(std::move(*note));
        }
    }
    if (outcome.failure) {
        logFailure(QStringLiteral("norvexa: history list failed — "), *outcome.failure);
        co_return {};
    }
    co_return notes;
}

std::optional<QUuid> DataConnectHistory::uuidFromDataConnect(QStringView text) {
    if (const auto id = parseUuid(text))
        return id;
    QString digits = text.toString();
    digits.remove(u'-');
    if (digits.size() != 32)
        return std::nullopt;
    for (int position : {20, 16, 12, 8})
        digits.insert(position, u'-');
    return parseUuid(digits);
}

std::optional<Instant> DataConnectHistory::parseInternetDateTime(QStringView text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\.([0-9]+))?(?:(Z)|([+-])([0-9]{2}):([0-9]{2}))$)"));
    const QRegularExpressionMatch match = pattern.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    auto number = [&match](int group) { return match.capturedView(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    qint64 offsetSeconds = 0;
    if (!match.capturedView(9).isEmpty()) {
        if (number(10) > 23 || number(11) > 59)
            return std::nullopt;
        offsetSeconds = (number(10) * 3600 + number(11) * 60) * (match.capturedView(9) == u"-" ? -1 : 1);
    }
    const qint64 unixSeconds = QDateTime(date, time, QTimeZone::utc()).toSecsSinceEpoch() - offsetSeconds;
    double fraction = 0;
    if (!match.capturedView(7).isEmpty())
        fraction = (QStringLiteral("0.") + match.captured(7)).toDouble();
    return Instant{double(unixSeconds - Instant::referenceDateUnixSeconds) + fraction};
}

} // namespace norvexa
