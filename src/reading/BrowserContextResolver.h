#pragma once

#include "platform/Workspace.h"

#include <QString>

#include <optional>

namespace norvexa {

namespace platform {
class ScriptRunner;
}

// Asks a supported browser for the address of its front tab through a
// four-line automation script.
class BrowserContextResolver {
public:
    explicit BrowserContextResolver(platform::ScriptRunner& runner);

    // The script for an application id, compared exactly; absent for any other.
    static std::optional<QString> scriptFor(const QString& bundleIdentifier);
    // The address text of the front tab, or absent (no script, no answer, or an
    // answer that is empty or does not parse as an address).
    std::optional<QString> currentURL(const platform::RunningApplication& application);

private:
    std::optional<QString> runURLScript(const QString& source);
    platform::ScriptRunner& m_runner;
};

} // namespace norvexa
