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
inline constexpr BilingualText conversationSelectedTextPrefix{u"Selected text: ", u"选中的内容:"};
inline constexpr BilingualText selectTextFirst{u"Select text first.", u"Select text first."};
inline constexpr BilingualText accessibilityPermissionMessage{
    u"norvexa needs Accessibility permission — enable it in System Settings → Privacy & Security → "
    u"Accessibility.",
    u"norvexa needs Accessibility permission — enable it in System Settings → Privacy & Security → "
    u"Accessibility."};
inline constexpr BilingualText explanationFailedMessage{u"norvexa could not explain this yet.",
                                                        u"norvexa could not explain this yet."};
inline constexpr BilingualText followUpFailedAnswer{u"norvexa could not answer that just now.",
                                                    u"norvexa 暂时无法回答这个问题。"};
inline constexpr BilingualText demoResultTranslation{
    u"", u"norvexa 是 Mac 上的阅读助手:选中看不懂的文字,双击 Option,解释立刻出现。"};
inline constexpr BilingualText demoResultExplanation{
    u"Just like this — select, double-tap Option, and the explanation appears right here.",
    u"就像现在这样 —— 答案直接来找你,不用切走正在读的页面。"};
inline constexpr BilingualText sampleNoteSourceText{u"norvexa is a reading assistant for your Mac.",
                                                    u"norvexa is a reading assistant for your Mac."};
inline constexpr BilingualText sampleNoteTranslation{u"", u"norvexa 是 Mac 上的阅读助手。"};
inline constexpr BilingualText sampleNoteExplanation{
    u"Select, double-tap Option — every explanation collects here.",
    u"选中,双击 Option —— 每次解释都会存在这里。"};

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
inline constexpr BilingualText firebaseNotConfigured{u"Firebase is not configured.", u"Firebase 未配置。"};
inline constexpr BilingualText signInDidNotFinish{u"Sign-in did not finish.", u"登录未完成"};

// --- main window ---

// --- onboarding ---

} // namespace texts
} // namespace norvexa
