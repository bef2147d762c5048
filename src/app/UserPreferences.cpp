#include "app/UserPreferences.h"

#include "app/TextRules.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>

namespace norvexa {

QString UserDefaults::path() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("norvexa/norvexa.conf"));
}

std::shared_ptr<QSettings> UserDefaults::open() {
    return std::make_shared<QSettings>(path(), QSettings::IniFormat);
}

UserPreferences::UserPreferences()
    : UserPreferences(UserDefaults::open(), [] { return QLocale::system().uiLanguages(); }) {}

UserPreferences::UserPreferences(std::shared_ptr<QSettings> settings,
                                 std::function<QStringList()> preferredLanguages)
    : settings_(std::move(settings))
    , preferredLanguages_(std::move(preferredLanguages)) {}

QString UserPreferences::preferredOutputLanguage() const {
    settings_->sync();
    const QVariant stored = settings_->value(preferredOutputLanguageKey);
    if (stored.isValid()) {
        const QString trimmed = text::trimmed(stored.toString());
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return systemDefaultLanguage(preferredLanguages_());
}

QString UserPreferences::systemDefaultLanguage() {
    return systemDefaultLanguage(QLocale::system().uiLanguages());
}

QString UserPreferences::systemDefaultLanguage(const QStringList& preferredLanguages) {
    const QString first = preferredLanguages.isEmpty() ? QStringLiteral("en") : preferredLanguages.first();
    return first.toLower().startsWith(u"zh") ? QStringLiteral("Chinese") : QStringLiteral("English");
}

} // namespace norvexa
