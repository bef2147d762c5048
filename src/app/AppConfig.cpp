#include "app/AppConfig.h"

#include "app/TextRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace norvexa {

std::optional<QString> AppConfig::value(const QString& key) {
    return value(key, currentSources());
}

std::optional<QString> AppConfig::value(const QString& key, const Sources& sources) {
    if (sources.environment.contains(key)) {
        const QString v = text::trimmed(sources.environment.value(key));
        if (!v.isEmpty())
            return v;
    }
    const QJsonValue entry = sources.info.value(key);
    if (entry.isString()) {
        const QString v = text::trimmed(entry.toString());
        if (!v.isEmpty())
            return v;
    }
    return std::nullopt;
}

AppConfig::Sources AppConfig::currentSources() {
    return {QProcessEnvironment::systemEnvironment(), loadInfoDictionary()};
}

QStringList AppConfig::infoDictionaryPaths() {
    QStringList paths;
    if (QCoreApplication::instance())
        paths << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("info.json"));
    paths << QStringLiteral(NORVEXA_INSTALL_DATADIR "/norvexa/info.json");
    return paths;
}

QJsonObject AppConfig::loadInfoDictionary() {
    return loadInfoDictionary(infoDictionaryPaths());
}

QJsonObject AppConfig::loadInfoDictionary(const QStringList& candidatePaths) {
    for (const QString& path : candidatePaths) {
        QFile file(path);
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QJsonDocument doc = QJsonDocument::fromJson(file.read(1 << 20));
        return doc.isObject() ? doc.object() : QJsonObject{};
    }
    return {};
}

} // namespace norvexa
