#pragma once

#include "platform/AccessibilityTrust.h"

#include <QObject>
#include <QPointer>

class QDBusMessage;

namespace norvexa::platform::x11 {

class X11Connection;

// On X11 there is no per-application permission: the process may watch input
// and read other applications when the session gives it XInput 2.2 and XTEST.
// The prompting form also switches the session's accessibility on, so that
// toolkits expose their trees; a change of that switch is the notification.
class X11AccessibilityTrust : public QObject, public platform::AccessibilityTrust {
    Q_OBJECT
public:
    explicit X11AccessibilityTrust(X11Connection& connection, QObject* parent = nullptr);

    bool isTrusted() override;
    bool isTrustedWithPrompt() override;
    void setChangeNotificationHandler(std::function<void()> handler) override;
    void openAccessibilitySettings() override;

private Q_SLOTS:
    void statusChanged(const QDBusMessage& message);

private:
    QPointer<X11Connection> m_connection;
    std::function<void()> m_handler;
    bool m_listening = false;
};

} // namespace norvexa::platform::x11
