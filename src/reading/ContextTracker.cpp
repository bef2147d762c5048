#include "reading/ContextTracker.h"

#include "platform/AccessibilityElements.h"
#include "platform/AccessibilityTrust.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace norvexa {

namespace {
// The host exactly as the address writes it: QUrl folds its case and turns
// international names into their ASCII form, and the display name must not.
QString hostAsWritten(const QString& address) {
    if (QUrl(address).host().isEmpty())
        return {};
    const qsizetype scheme = address.indexOf(u':');
    if (scheme < 0 || QStringView(address).mid(scheme + 1, 2) != u"//")
        return {};
    QStringView authority = QStringView(address).mid(scheme + 3);
    for (qsizetype i = 0; i < authority.size(); ++i) {
        if (authority[i] == u'/' || authority[i] == u'?' || authority[i] == u'#') {
            authority = authority.left(i);
            break;
        }
    }
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0)
        authority = authority.mid(at + 1);
    if (authority.startsWith(u'[')) { // an IPv6 literal, named without its brackets
        const qsizetype close = authority.indexOf(u']');
        return close > 0 ? authority.mid(1, close - 1).toString() : QString();
    }
    if (const qsizetype port = authority.lastIndexOf(u':'); port >= 0)
        authority = authority.left(port);
    return authority.toString();
}
} // namespace

ContextTracker::ContextTracker(platform::Workspace& workspace, platform::AccessibilityTrust& trust,
                               platform::AccessibilityElements& elements, BrowserContextResolver resolver)
    : m_workspace(workspace)
    , m_trust(trust)
    , m_elements(elements)
    , m_browserContextResolver(resolver) {}

std::optional<ReadingContext> ContextTracker::currentContext() {
    const auto app = m_workspace.frontmostApplication();
    if (!app)
        return std::nullopt;
    // The title is read before the browser is asked.
    const auto title = focusedWindowTitle(app->processIdentifier);
    const auto address = m_browserContextResolver.currentURL(*app);
    return contextFor(*app, title, address);
}

ReadingContext ContextTracker::contextFor(const platform::RunningApplication& app,
                                          const std::optional<QString>& title,
                                          const std::optional<QString>& address) {
    QString name = app.localizedName;
    if (name.isEmpty())
        name = app.bundleIdentifier;
    if (name.isEmpty())
        name = u"Unknown App"_s;
    const QString identity = app.bundleIdentifier.isEmpty() ? name : app.bundleIdentifier;

    if (address) {
        const QString host = hostAsWritten(*address);
        const QString display = !host.isEmpty() ? host : title ? *title : name;
        return {u"web-url:"_s + *address, display, ReadingContextSource::webURL};
    }
    if (title && !title->isEmpty())
        return {u"app-window:"_s + identity + u':' + *title, *title, ReadingContextSource::appWindow};
    return {u"window-session:"_s + identity, name, ReadingContextSource::windowSession};
}

std::optional<QString> ContextTracker::focusedWindowTitle(qint64 processIdentifier) {
    if (!m_trust.isTrusted())
        return std::nullopt;
    return m_elements.focusedWindowTitle(processIdentifier);
}

} // namespace norvexa
