#pragma once

#include "platform/Workspace.h"
#include "platform/x11/ActiveWindowDebouncer.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QTimer;

namespace norvexa::platform::x11 {

class X11Connection;

// The frontmost application from EWMH (_NET_ACTIVE_WINDOW on the root, its
// PropertyNotify as the activation notification), else from the input focus,
// polled.
class X11Workspace : public QObject, public platform::Workspace {
    Q_OBJECT
public:
    explicit X11Workspace(X11Connection& connection, QObject* parent = nullptr);
    ~X11Workspace() override;

    std::optional<RunningApplication> frontmostApplication() override;
    void addActivationObserver(ActivationHandler handler) override;
    qint64 currentProcessIdentifier() const override;

    // The application a window belongs to (its pid, application id and name).
    std::optional<RunningApplication> applicationOf(unsigned long window);
    // The Name of the installed desktop entry for an application id, if any.
    static QString desktopEntryName(const QString& applicationId);

private:
    void activeWindowMayHaveChanged();

    QPointer<X11Connection> m_connection;
    int m_handlerId = 0;
    ActiveWindowDebouncer m_debouncer;
    QList<ActivationHandler> m_observers;
    QTimer* m_pollTimer = nullptr;
};

} // namespace norvexa::platform::x11
