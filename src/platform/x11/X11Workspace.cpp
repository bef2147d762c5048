#include "platform/x11/X11Workspace.h"

#include "platform/x11/X11Connection.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <QTimer>

// X11 headers last: their macros clash with Qt.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace norvexa::platform::x11 {

X11Workspace::X11Workspace(X11Connection& connection, QObject* parent)
    : QObject(parent)
    , m_connection(&connection) {
    if (!connection.isOpen())
        return;
    XSelectInput(connection.display(), connection.rootWindow(), PropertyChangeMask);
    connection.flush();
    const unsigned long activeAtom = connection.atom("_NET_ACTIVE_WINDOW");
    m_handlerId = connection.addEventHandler([this, activeAtom](XEvent& event) {
        if (event.type == PropertyNotify && event.xproperty.atom == activeAtom &&
            event.xproperty.window == m_connection->rootWindow())
            activeWindowMayHaveChanged();
    });
    // The application active now is the starting point, not an activation.
    if (const unsigned long window = connection.activeWindow())
        m_debouncer.report(window, connection.processOfWindow(window));
    if (!connection.hasEwmhActiveWindow()) {
        m_pollTimer = new QTimer(this);
        m_pollTimer->setInterval(250);
        connect(m_pollTimer, &QTimer::timeout, this, &X11Workspace::activeWindowMayHaveChanged);
        m_pollTimer->start();
    }
}

X11Workspace::~X11Workspace() {
    if (m_handlerId && m_connection)
        m_connection->removeEventHandler(m_handlerId);
}

void X11Workspace::activeWindowMayHaveChanged() {
    if (!m_connection)
        return;
    const unsigned long window = m_connection->activeWindow();
    const qint64 pid = window ? m_connection->processOfWindow(window) : 0;
    if (!m_debouncer.report(window, pid))
        return;
    const auto app = applicationOf(window);
    const auto observers = m_observers;
    for (const auto& observer : observers)
        observer(app);
}

std::optional<RunningApplication> X11Workspace::frontmostApplication() {
    if (!m_connection || !m_connection->isOpen())
        return std::nullopt;
    return applicationOf(m_connection->activeWindow());
}

std::optional<RunningApplication> X11Workspace::applicationOf(unsigned long window) {
    if (!m_connection || !window)
        return std::nullopt;
    const qint64 pid = m_connection->processOfWindow(window);
    if (pid <= 0)
        return std::nullopt;
    RunningApplication app;
    app.processIdentifier = pid;
    const unsigned long utf8 = m_connection->atom("UTF8_STRING");
    for (const char* name : {"_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"}) {
        if (const auto prop = m_connection->windowProperty(window, m_connection->atom(name), utf8);
            prop && !prop->data.isEmpty()) {
            app.bundleIdentifier = QString::fromUtf8(prop->data).section(u'\0', 0, 0);
            break;
        }
    }
    const QString wmClass = m_connection->windowClass(window).second;
    if (app.bundleIdentifier.isEmpty())
        app.bundleIdentifier = wmClass;
    app.localizedName = desktopEntryName(app.bundleIdentifier);
    if (app.localizedName.isEmpty())
        app.localizedName = wmClass;
    return app;
}

QString X11Workspace::desktopEntryName(const QString& applicationId) {
    if (applicationId.isEmpty() || applicationId.contains(u'/'))
        return {};
    static QHash<QString, QString> cache;
    if (auto it = cache.constFind(applicationId); it != cache.constEnd())
        return *it;
    QString name;
    for (const QString& candidate : {applicationId, applicationId.toLower()}) {
        const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation,
                                                    candidate + QStringLiteral(".desktop"));
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            continue;
        bool inEntry = false;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine(64 * 1024)).trimmed();
            if (line.startsWith(u'['))
                inEntry = line == u"[Desktop Entry]";
            else if (inEntry && line.startsWith(u"Name=")) {
                name = line.mid(5).trimmed();
                break;
            }
        }
        if (!name.isEmpty())
            break;
    }
    cache.insert(applicationId, name);
    return name;
}

void X11Workspace::addActivationObserver(ActivationHandler handler) {
    m_observers.append(std::move(handler));
}

qint64 X11Workspace::currentProcessIdentifier() const {
    return QCoreApplication::applicationPid();
}

} // namespace norvexa::platform::x11
