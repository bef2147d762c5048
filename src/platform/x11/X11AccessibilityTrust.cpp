#include "platform/x11/X11AccessibilityTrust.h"

#include "platform/x11/X11Connection.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>

namespace norvexa::platform::x11 {

namespace {
const QString a11yService = QStringLiteral("org.a11y.Bus");
const QString a11yPath = QStringLiteral("/org/a11y/bus");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int dbusTimeoutMs = 250;
} // namespace

X11AccessibilityTrust::X11AccessibilityTrust(X11Connection& connection, QObject* parent)
    : QObject(parent)
    , m_connection(&connection) {}

bool X11AccessibilityTrust::isTrusted() {
    return m_connection && m_connection->isOpen() && m_connection->hasXInput22() && m_connection->hasXTest();
}

bool X11AccessibilityTrust::isTrustedWithPrompt() {
    QDBusMessage set =
        QDBusMessage::createMethodCall(a11yService, a11yPath, propertiesInterface, QStringLiteral("Set"));
    set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
        << QVariant::fromValue(QDBusVariant(true));
    QDBusConnection::sessionBus().call(set, QDBus::Block, dbusTimeoutMs);
    return isTrusted();
}

void X11AccessibilityTrust::setChangeNotificationHandler(std::function<void()> handler) {
    m_handler = std::move(handler);
    if (!m_listening)
        m_listening = QDBusConnection::sessionBus().connect(a11yService, a11yPath, propertiesInterface,
                                                            QStringLiteral("PropertiesChanged"), this,
                                                            SLOT(statusChanged(QDBusMessage)));
}

void X11AccessibilityTrust::statusChanged(const QDBusMessage& message) {
    if (message.arguments().value(0).toString() != u"org.a11y.Status")
        return;
    if (m_handler)
        m_handler();
}

void X11AccessibilityTrust::openAccessibilitySettings() {
    // A fixed program with a fixed argument, never through a shell.
    const QList<QPair<QString, QStringList>> panes = {
        {QStringLiteral("gnome-control-center"), {QStringLiteral("universal-access")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_access")}},
    };
    for (const auto& [program, arguments] : panes) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty()) {
            QProcess::startDetached(path, arguments);
            return;
        }
    }
}

} // namespace norvexa::platform::x11
