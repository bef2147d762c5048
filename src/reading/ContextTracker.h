#pragma once

#include "reading/BrowserContextResolver.h"
#include "reading/Protocols.h"

namespace norvexa {

namespace platform {
class AccessibilityTrust;
class AccessibilityElements;
} // namespace platform

// Where the frontmost application's text is read: a browser page by its
// address, another window by application and title, else the application.
class ContextTracker : public ContextTracking {
public:
    ContextTracker(platform::Workspace& workspace, platform::AccessibilityTrust& trust,
                   platform::AccessibilityElements& elements, BrowserContextResolver resolver);

    std::optional<ReadingContext> currentContext() override;

    // The context for what was found, without asking anything.
    static ReadingContext contextFor(const platform::RunningApplication& application,
                                     const std::optional<QString>& title,
                                     const std::optional<QString>& address);

private:
    std::optional<QString> focusedWindowTitle(qint64 processIdentifier);

    platform::Workspace& m_workspace;
    platform::AccessibilityTrust& m_trust;
    platform::AccessibilityElements& m_elements;
    BrowserContextResolver m_browserContextResolver;
};

} // namespace norvexa
