#include "platform/x11/AtspiScriptRunner.h"

#include "platform/Workspace.h"
#include "platform/x11/AtspiClient.h"

#include <QHash>

namespace norvexa::platform::x11 {

namespace {
// The script's browser name and the application id its windows carry here.
const QHash<QString, QString> browserIds = {
    {QStringLiteral("Google Chrome"), QStringLiteral("Google-chrome")},
    {QStringLiteral("Microsoft Edge"), QStringLiteral("Microsoft-edge")},
    {QStringLiteral("Brave Browser"), QStringLiteral("Brave-browser")},
};
} // namespace

AtspiScriptRunner::AtspiScriptRunner(platform::Workspace& workspace, AtspiClient& atspi)
    : m_workspace(workspace)
    , m_atspi(atspi) {}

QString AtspiScriptRunner::scriptedApplication(const QString& source) {
    const QString firstLine = source.section(u'\n', 0, 0);
    static const QString prefix = QStringLiteral("tell application \"");
    if (!firstLine.startsWith(prefix) || !firstLine.endsWith(u'"'))
        return {};
    return firstLine.mid(prefix.size(), firstLine.size() - prefix.size() - 1);
}

std::optional<QString> AtspiScriptRunner::run(const QString& source) {
    const QString id = browserIds.value(scriptedApplication(source));
    if (id.isEmpty())
        return std::nullopt;
    const auto app = m_workspace.frontmostApplication();
    if (!app || app->bundleIdentifier != id)
        return std::nullopt;
    const auto element = m_atspi.application(app->processIdentifier);
    if (!element)
        return std::nullopt;
    const auto document = m_atspi.findRole(*element, AtspiClient::roleDocumentWeb);
    if (!document)
        return QString(); // no window with a page: what the script answers then
    for (const QString& attribute : {QStringLiteral("DocURL"), QStringLiteral("URI")})
        if (auto address = m_atspi.documentAttribute(*document, attribute); address && !address->isEmpty())
            return address;
    return std::nullopt;
}

} // namespace norvexa::platform::x11
