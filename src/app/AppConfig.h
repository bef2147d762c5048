#pragma once

#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace norvexa {

// Deployment settings: the process environment first, then info.json (the
// application's information dictionary). Values are trimmed; blank is absent;
// only JSON strings count; nothing is cached.
class AppConfig {
public:
    struct Sources {
        QProcessEnvironment environment;
        QJsonObject info;
    };

    AppConfig() = delete;

    static std::optional<QString> value(const QString& key);
    static std::optional<QString> value(const QString& key, const Sources& sources);

    // One snapshot of the environment and info.json, for clients that read
    // several keys under the same rule at creation.
    static Sources currentSources();

    // info.json beside the executable, then <datadir>/norvexa/info.json; an
    // unreadable or non-object file counts as an empty dictionary.
    static QJsonObject loadInfoDictionary();
    static QJsonObject loadInfoDictionary(const QStringList& candidatePaths);
    static QStringList infoDictionaryPaths();
};

} // namespace norvexa
