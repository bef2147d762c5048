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
inline constexpr BilingualText accessibilityRevokedMessage{u"norvexa lost Accessibility permission",
                                                           u"norvexa 的辅助功能权限被关闭了"};
inline constexpr BilingualText accessibilityRevokedInformative{
    u"Reading your selection and the Option-Option gesture need Accessibility. Re-enable norvexa in System "
    u"Settings → Privacy & Security → Accessibility, and it will resume automatically.",
    u"读取选中文字和 Option-Option 手势需要辅助功能权限。请在 系统设置 → 隐私与安全性 → 辅助功能 里重新勾选 "
    u"norvexa,开启后会自动恢复,无需重启。"};
inline constexpr BilingualText accessibilityRevokedOpenSettings{u"Open System Settings", u"打开系统设置"};
inline constexpr BilingualText accessibilityRevokedLater{u"Later", u"稍后"};

// The menus and the update check's dialogs are English in both languages.
inline constexpr BilingualText menuRunning{u"norvexa is running", u"norvexa is running"};
inline constexpr BilingualText menuCheckForUpdates{u"Check for Updates…", u"Check for Updates…"};
inline constexpr BilingualText menuHide{u"Hide norvexa", u"Hide norvexa"};
inline constexpr BilingualText menuQuit{u"Quit norvexa", u"Quit norvexa"};
inline constexpr BilingualText menuEdit{u"Edit", u"Edit"};
inline constexpr BilingualText menuUndo{u"Undo", u"Undo"};
inline constexpr BilingualText menuRedo{u"Redo", u"Redo"};
inline constexpr BilingualText menuCut{u"Cut", u"Cut"};
inline constexpr BilingualText menuCopy{u"Copy", u"Copy"};
inline constexpr BilingualText menuPaste{u"Paste", u"Paste"};
inline constexpr BilingualText menuSelectAll{u"Select All", u"Select All"};
inline constexpr BilingualText updateUpToDateTitle{u"You're up to date", u"You're up to date"};
inline constexpr BilingualText updateUpToDateBody{u"norvexa %1 is the newest version available.",
                                                  u"norvexa %1 is the newest version available."};
inline constexpr BilingualText updateAvailableTitle{u"A new version of norvexa is available",
                                                    u"A new version of norvexa is available"};
inline constexpr BilingualText updateAvailableBody{u"norvexa %1 is available; you have %2.",
                                                   u"norvexa %1 is available; you have %2."};
inline constexpr BilingualText updateOpenPage{u"Open Download Page", u"Open Download Page"};
inline constexpr BilingualText updateLater{u"Later", u"Later"};
inline constexpr BilingualText updateNotConfiguredTitle{u"Updates come with your system's packages",
                                                        u"Updates come with your system's packages"};
inline constexpr BilingualText updateNotConfiguredBody{
    u"norvexa is updated by your system's package manager.",
    u"norvexa is updated by your system's package manager."};
inline constexpr BilingualText updateFailedTitle{u"The update check failed", u"The update check failed"};
inline constexpr BilingualText updateFailedBody{
    u"The release information could not be read. Try again later.",
    u"The release information could not be read. Try again later."};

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
