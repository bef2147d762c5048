#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace norvexa {

// The user-defaults store: ~/.config/norvexa/norvexa.conf (QStandardPaths'
// test mode moves it, so tests never touch the real one).
class UserDefaults {
public:
    static QString path();
    static std::shared_ptr<QSettings> open();
};

// Answers the user's output language. Holds no state beyond its sources; every
// read goes to the settings store afresh.
class UserPreferences {
public:
    static inline const QString preferredOutputLanguageKey = QStringLiteral("preferredOutputLanguage");

    UserPreferences();
    UserPreferences(std::shared_ptr<QSettings> settings, std::function<QStringList()> preferredLanguages);

    // The stored text, trimmed, or systemDefaultLanguage() when absent or blank.
    QString preferredOutputLanguage() const;

    // "Chinese" when the first preferred language, lower-cased, begins with "zh".
    static QString systemDefaultLanguage();
    static QString systemDefaultLanguage(const QStringList& preferredLanguages);

private:
    std::shared_ptr<QSettings> settings_;
    std::function<QStringList()> preferredLanguages_;
};

} // namespace norvexa
