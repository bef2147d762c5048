#pragma once

#include "platform/ScriptRunner.h"

namespace norvexa::platform {
class Workspace;
}

namespace norvexa::platform::x11 {

class AtspiClient;

// There is no browser scripting here. The runner recognises which browser a
// front-tab script names and, when that browser is frontmost, asks AT-SPI for
// the address of its active web document; best effort, absent otherwise.
class AtspiScriptRunner : public platform::ScriptRunner {
public:
    AtspiScriptRunner(platform::Workspace& workspace, AtspiClient& atspi);
    std::optional<QString> run(const QString& source) override;

    // The application a script addresses ("tell application "NAME"").
    static QString scriptedApplication(const QString& source);

private:
    platform::Workspace& m_workspace;
    AtspiClient& m_atspi;
};

} // namespace norvexa::platform::x11
