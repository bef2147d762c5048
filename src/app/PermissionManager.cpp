#include "app/PermissionManager.h"

#include "platform/AccessibilityTrust.h"

#include <QCoroTimer>
#include <QPointer>
#include <QTimer>

#include <chrono>

namespace norvexa {

namespace {
QCoro::Task<> refreshAfterDelay(QPointer<PermissionManager> manager) {
    try {
        co_await QCoro::sleepFor(std::chrono::milliseconds(PermissionManager::notificationDelayMs));
        if (manager)
            manager->refresh();
    } catch (...) {
        // A failed wait means no re-check; the poll follows soon.
    }
}
} // namespace

PermissionManager::PermissionManager(platform::AccessibilityTrust& trust, QObject* parent)
    : QObject(parent)
    , m_trust(trust)
    , m_isTrusted(trust.isTrusted()) {}

void PermissionManager::startMonitoring() {
    QPointer<PermissionManager> self(this);
    m_trust.setChangeNotificationHandler([self] {
        if (self)
            refreshAfterDelay(self);
    });
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(pollIntervalMs);
    connect(m_pollTimer, &QTimer::timeout, this, &PermissionManager::refresh);
    m_pollTimer->start();
}

void PermissionManager::applicationDidBecomeActive() {
    QTimer::singleShot(0, this, &PermissionManager::refresh);
}

void PermissionManager::refresh() {
    const bool trusted = m_trust.isTrusted();
    if (trusted == m_isTrusted)
        return;
    m_isTrusted = trusted;
    if (onChange)
        onChange(trusted);
}

void PermissionManager::openAccessibilitySettings() {
    m_trust.openAccessibilitySettings();
}

} // namespace norvexa
