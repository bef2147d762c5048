#pragma once

#include <QString>
#include <QStringView>

namespace norvexa {

// Interface texts (alerts, views, onboarding) are English when the preferred
// output language, lower-cased, begins with "en"; Simplified Chinese otherwise.
bool usesEnglishInterface(const QString& preferredOutputLanguage);

// Prompts to the language model are stricter: English only for exactly
// "english", "en" or "en-us" after lower-casing.
bool usesEnglishPrompts(const QString& preferredOutputLanguage);

// One built-in text in both languages. Rows are copied by code point from the
// product texts; a text that is English in both languages repeats it.
struct BilingualText {
    QStringView english;
    QStringView chinese;

    QString in(const QString& preferredOutputLanguage) const {
        return (usesEnglishInterface(preferredOutputLanguage) ? english : chinese).toString();
    }
    QString forEnglish(bool english_) const { return (english_ ? english : chinese).toString(); }
};

// The table of built-in texts, one row per text, grouped by the area that shows it.
namespace texts {

// --- reading road (coordinator, island messages) ---

// --- application (alerts, menus) ---

// --- explanation island ---

// --- notes pill ---

// --- account and sign-in ---
inline constexpr BilingualText firebaseNotConfigured{u"Firebase is not configured.", u"Firebase 未配置。"};
inline constexpr BilingualText signInDidNotFinish{u"Sign-in did not finish.", u"登录未完成"};

// --- main window ---

// --- onboarding ---

} // namespace texts
} // namespace norvexa
