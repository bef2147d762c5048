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
inline constexpr BilingualText islandFieldPlaceholder{u"Ask a follow-up…", u"继续问..."};
inline constexpr BilingualText islandThinking{u"Thinking…", u"正在解释..."};
inline constexpr BilingualText islandGlyph{u"✦", u"✦"};
inline constexpr BilingualText islandQuestionPrefix{u"› ", u"› "};
inline constexpr BilingualText islandErrorHeadline{u"norvexa needs a readable selection to continue.",
                                                   u"norvexa needs a readable selection to continue."};

// --- notes pill ---
// "%lld" takes the number.
inline constexpr BilingualText pillLabelEmpty{u"Notes", u"Notes"};
inline constexpr BilingualText pillLabelCount{u"Notes %lld", u"Notes %lld"};
inline constexpr BilingualText pillFollowUpBadge{u"↩ %lld", u"↩ %lld"};
inline constexpr BilingualText pillEmptyList{u"No notes yet — select text and double-tap Option.",
                                             u"还没有笔记 —— 选中文字,按两下 Option。"};

// --- account and sign-in ---

// --- main window ---

// --- onboarding ---

} // namespace texts
} // namespace norvexa
