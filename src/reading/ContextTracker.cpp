#include "reading/ContextTracker.h"

#include "platform/AccessibilityElements.h"
#include "platform/AccessibilityTrust.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace norvexa {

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
        const QString host = QUrl(*address).host(QUrl::FullyEncoded);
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
