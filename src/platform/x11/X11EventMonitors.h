#pragma once

#include "platform/EventMonitors.h"
#include "platform/x11/ModifierTracker.h"
#include "platform/x11/X11Connection.h"

#include <QMap>
#include <QObject>
#include <QPointer>

namespace norvexa::platform::x11 {

// Global monitors are fed by XInput2 raw events on the root window (keys,
// buttons, motion of every application). Local monitors get pointer, wheel and
// key events of our own windows through an application event filter, and flag
// changes through the same raw events while one of our windows has the focus.
// So an event reaches either the global or the local monitors, never both.
class X11EventMonitors : public QObject, public platform::EventMonitors {
    Q_OBJECT
public:
    explicit X11EventMonitors(X11Connection& connection, QObject* parent = nullptr);
    ~X11EventMonitors() override;

    Token addGlobalMonitor(EventMask events, GlobalHandler handler) override;
    Token addLocalMonitor(EventMask events, LocalHandler handler) override;
    void removeMonitor(Token token) override;

    // The flags the layer believes are held now.
    quint64 currentFlags() const { return m_tracker.flags(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Monitor {
        bool global = true;
        EventMask events = 0;
        GlobalHandler globalHandler;
        LocalHandler localHandler;
    };

    void handleRawKey(bool press, quint32 keycode);
    void handleRawButton(bool press, int button);
    void handleRawMotion();
    void deliverGlobal(const InputEvent& event);
    bool deliverLocal(const InputEvent& event);
    bool hasMonitorFor(EventType type, bool global) const;
    void updateEventFilter();

    QPointer<X11Connection> m_connection; // may go first at shutdown
    int m_handlerId = 0;
    ModifierTracker m_tracker;
    QMap<Token, Monitor> m_monitors;
    Token m_lastToken = 0;
    bool m_filterInstalled = false;
    bool m_leftButtonDown = false;
};

} // namespace norvexa::platform::x11
