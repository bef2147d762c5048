#pragma once

#include "platform/x11/AtspiClient.h"
#include "platform/x11/AtspiScriptRunner.h"
#include "platform/x11/X11AccessibilityElements.h"
#include "platform/x11/X11AccessibilityTrust.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11EventMonitors.h"
#include "platform/x11/X11KeySynthesizer.h"
#include "platform/x11/X11Pasteboard.h"
#include "platform/x11/X11Selections.h"
#include "platform/x11/X11Workspace.h"

namespace norvexa::platform::x11 {

// Every X11 facility on one private connection, built once by the
// application (create it after the QGuiApplication).
class X11Platform {
public:
    X11Platform()
        : workspace(connection)
        , eventMonitors(connection)
        , trust(connection)
        , selections(connection)
        , pasteboard(connection, selections)
        , keySynthesizer(connection)
        , elements(connection, selections, atspi)
        , scriptRunner(workspace, atspi) {}

    X11Connection connection;
    X11Workspace workspace;
    X11EventMonitors eventMonitors;
    X11AccessibilityTrust trust;
    X11Selections selections;
    X11Pasteboard pasteboard;
    X11KeySynthesizer keySynthesizer;
    AtspiClient atspi;
    X11AccessibilityElements elements;
    AtspiScriptRunner scriptRunner;
};

} // namespace norvexa::platform::x11
