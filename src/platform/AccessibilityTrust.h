#pragma once

#include <functional>

namespace norvexa::platform {

// Whether this process may read other applications' text and watch their input.
class AccessibilityTrust {
public:
    virtual ~AccessibilityTrust() = default;
    virtual bool isTrusted() = 0;
    // Asks with the system's prompt where the desktop has one; answers the state.
    virtual bool isTrustedWithPrompt() = 0;
    // The system-wide "accessibility changed" notification; one handler.
    virtual void setChangeNotificationHandler(std::function<void()> handler) = 0;
    virtual void openAccessibilitySettings() = 0;
};

} // namespace norvexa::platform
