#pragma once

#include <QObject>

#include <functional>

class QTimer;

namespace norvexa {

namespace platform {
class AccessibilityTrust;
}

// Keeps the last known accessibility trust and reports each change once. It
// looks again 0.5 s after the system's accessibility-change notification,
// every 3 s, and when the application becomes active.
class PermissionManager : public QObject {
    Q_OBJECT
public:
    static constexpr int notificationDelayMs = 500;
    static constexpr int pollIntervalMs = 3000;

    // Takes the trust answer (without prompting) at creation.
    explicit PermissionManager(platform::AccessibilityTrust& trust, QObject* parent = nullptr);

    bool isTrusted() const { return m_isTrusted; }
    // The owner may set the state itself (after prompting); the next re-check
    // compares against it.
    void setTrusted(bool trusted) { m_isTrusted = trusted; }

    // Called with the new state whenever a re-check finds a change.
    std::function<void(bool)> onChange;

    // Installs the notification handler and the poll; call once, after onChange is set.
    void startMonitoring();
    // The application's did-become-active notification (wired by the owner).
    void applicationDidBecomeActive();
    // One re-check: notify only when the answer differs from the known state.
    void refresh();

    void openAccessibilitySettings();

private:
    platform::AccessibilityTrust& m_trust;
    bool m_isTrusted = false;
    QTimer* m_pollTimer = nullptr;
};

} // namespace norvexa
