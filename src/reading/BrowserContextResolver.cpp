#include "reading/BrowserContextResolver.h"

#include "platform/ScriptRunner.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace norvexa {

namespace {
struct Browser {
    QStringView id;
    QStringView scriptName;
    QStringView tabPhrase;
};

// Keyed on the application ids these browsers' windows carry on this desktop;
// Safari has no build here and so never matches.
constexpr Browser browsers[] = {
    {u"com.apple.Safari", u"Safari", u"current tab"},
    {u"Google-chrome", u"Google Chrome", u"active tab"},
    {u"Microsoft-edge", u"Microsoft Edge", u"active tab"},
    {u"Brave-browser", u"Brave Browser", u"active tab"},
};
} // namespace

BrowserContextResolver::BrowserContextResolver(platform::ScriptRunner& runner)
    : m_runner(runner) {}

std::optional<QString> BrowserContextResolver::scriptFor(const QString& bundleIdentifier) {
    for (const Browser& b : browsers) {
        if (bundleIdentifier != b.id)
            continue;
        return u"tell application \""_s + b.scriptName.toString() + u"\"\n"_s +
               u"    if not (exists front window) then return \"\"\n"_s + u"    return URL of "_s +
               b.tabPhrase.toString() + u" of front window\n"_s + u"end tell"_s;
    }
    return std::nullopt;
}

std::optional<QString> BrowserContextResolver::currentURL(const platform::RunningApplication& application) {
    if (application.bundleIdentifier.isEmpty())
        return std::nullopt;
    const auto script = scriptFor(application.bundleIdentifier);
    if (!script)
        return std::nullopt;
    return runURLScript(*script);
}

std::optional<QString> BrowserContextResolver::runURLScript(const QString& source) {
    const auto answer = m_runner.run(source);
    if (!answer || answer->isEmpty())
        return std::nullopt;
    const QUrl url(*answer, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return answer;
}

} // namespace norvexa
