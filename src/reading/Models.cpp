#include "reading/Models.h"

#include "app/TextRules.h"

#include <QDateTime>
#include <QJsonArray>

#include <cmath>

namespace norvexa {

Instant Instant::now() {
    return fromDateTime(QDateTime::currentDateTimeUtc());
}

Instant Instant::fromDateTime(const QDateTime& dt) {
    return {double(dt.toMSecsSinceEpoch() - referenceDateUnixSeconds * 1000) / 1000.0};
}

QDateTime Instant::toDateTime() const {
    const double ms = std::round(sinceReferenceDate * 1000.0) + double(referenceDateUnixSeconds) * 1000.0;
    return QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC);
}

QString uuidText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuid(QStringView text) {
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < 36; ++i) {
        const char16_t c = text[i].unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return std::nullopt;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return std::nullopt;
        }
    }
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != u"00000000-0000-0000-0000-000000000000")
        return std::nullopt;
    return id;
}

namespace {

std::optional<QString> requiredString(const QJsonObject& o, QLatin1StringView key) {
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<QUuid> requiredUuid(const QJsonObject& o, QLatin1StringView key) {
    const auto s = requiredString(o, key);
    if (!s)
        return std::nullopt;
    return parseUuid(*s);
}

} // namespace

QJsonObject FollowUpExchange::toJson() const {
    return {{QStringLiteral("id"), uuidText(id)},
            {QStringLiteral("question"), question},
            {QStringLiteral("answer"), answer}};
}

std::optional<FollowUpExchange> FollowUpExchange::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    auto id = requiredUuid(o, QLatin1StringView("id"));
    auto question = requiredString(o, QLatin1StringView("question"));
    auto answer = requiredString(o, QLatin1StringView("answer"));
    if (!id || !question || !answer)
        return std::nullopt;
    return FollowUpExchange{*id, *question, *answer};
}

QJsonObject ReadingNote::toJson() const {
    QJsonArray exchanges;
    for (const auto& f : followUps)
        exchanges.append(f.toJson());
    return {{QStringLiteral("id"), uuidText(id)},
            {QStringLiteral("sourceText"), sourceText},
            {QStringLiteral("translation"), translation},
            {QStringLiteral("explanation"), explanation},
            {QStringLiteral("createdAt"), createdAt.sinceReferenceDate},
            {QStringLiteral("followUps"), exchanges}};
}

std::optional<ReadingNote> ReadingNote::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    auto id = requiredUuid(o, QLatin1StringView("id"));
    auto sourceText = requiredString(o, QLatin1StringView("sourceText"));
    auto translation = requiredString(o, QLatin1StringView("translation"));
    auto explanation = requiredString(o, QLatin1StringView("explanation"));
    const QJsonValue createdAt = o.value(QLatin1StringView("createdAt"));
    const QJsonValue followUps = o.value(QLatin1StringView("followUps"));
    if (!id || !sourceText || !translation || !explanation || !createdAt.isDouble() || !followUps.isArray())
        return std::nullopt;
    ReadingNote note{*id, *sourceText, *translation, *explanation, Instant{createdAt.toDouble()}, {}};
    for (const QJsonValue& f : followUps.toArray()) {
        auto exchange = FollowUpExchange::fromJson(f);
        if (!exchange)
            return std::nullopt;
        note.followUps.append(*exchange);
    }
    return note;
}

QString storedText(ReadingContextSource source) {
    switch (source) {
    case ReadingContextSource::webURL:
        return QStringLiteral("webURL");
    case ReadingContextSource::filePath:
        return QStringLiteral("filePath");
    case ReadingContextSource::appWindow:
        return QStringLiteral("appWindow");
    case ReadingContextSource::windowSession:
        break;
    }
    return QStringLiteral("windowSession");
}

std::optional<ReadingContextSource> readingContextSource(const QString& stored) {
    for (auto s : {ReadingContextSource::webURL, ReadingContextSource::filePath,
                   ReadingContextSource::appWindow, ReadingContextSource::windowSession})
        if (storedText(s) == stored)
            return s;
    return std::nullopt;
}

QJsonObject ReadingContext::toJson() const {
    return {{QStringLiteral("key"), key},
            {QStringLiteral("displayName"), displayName},
            {QStringLiteral("source"), storedText(source)}};
}

std::optional<ReadingContext> ReadingContext::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    auto key = requiredString(o, QLatin1StringView("key"));
    auto displayName = requiredString(o, QLatin1StringView("displayName"));
    auto sourceText = requiredString(o, QLatin1StringView("source"));
    if (!key || !displayName || !sourceText)
        return std::nullopt;
    auto source = readingContextSource(*sourceText);
    if (!source)
        return std::nullopt;
    return ReadingContext{*key, *displayName, *source};
}

size_t qHash(const ReadingContext& context, size_t seed) {
    return qHashMulti(seed, context.key, context.displayName, storedText(context.source));
}

SelectedTextKind ExplanationRequest::kind() const {
    const QString t = text::trimmed(selectedText);
    if (t.contains(QChar(0x000A)))
        return SelectedTextKind::paragraph;
    if (text::graphemeCount(t) >= 181)
        return SelectedTextKind::paragraph;
    for (QChar mark : {QChar(0x002E), QChar(0x003F), QChar(0x0021), QChar(0x3002)})
        if (t.contains(mark))
            return SelectedTextKind::sentence;
    return SelectedTextKind::wordOrPhrase;
}

} // namespace norvexa
