#pragma once

#include <QHash>
#include <QObject>
#include <QPair>

#include <optional>

#include <functional>

// Forward declarations of the two Xlib types this header names, so that users of
// the connection need not include Xlib (its macros clash with Qt).
struct _XDisplay;
union _XEvent;

class QSocketNotifier;

namespace norvexa::platform::x11 {

// The desktop layer's one private Xlib connection (never Qt's own). Events are
// read through a socket notifier plus a drain before the event loop blocks,
// because Xlib queues events during round trips and the socket then stays quiet.
class X11Connection : public QObject {
    Q_OBJECT
public:
    // Handlers see every event; a generic (XInput2) event arrives with its cookie
    // data already fetched.
    using EventHandler = std::function<void(_XEvent& event)>;
    using EventPredicate = std::function<bool(const _XEvent& event)>;

    // Opens the display named by DISPLAY; isOpen() tells whether that worked.
    explicit X11Connection(QObject* parent = nullptr);
    ~X11Connection() override;

    bool isOpen() const { return m_display != nullptr; }
    _XDisplay* display() const { return m_display; }
    unsigned long rootWindow() const { return m_root; }
    bool hasXInput22() const { return m_xiOpcode >= 0; }
    int xiOpcode() const { return m_xiOpcode; }
    bool hasXTest() const { return m_hasXTest; }
    int xfixesEventBase() const { return m_xfixesEventBase; }
    bool hasXRes() const { return m_hasXRes; }
    // A small unmapped window of ours, the requestor for selection transfers.
    unsigned long helperWindow() const { return m_helperWindow; }

    unsigned long atom(const char* name);

    int addEventHandler(EventHandler handler);
    void removeEventHandler(int id);

    // Handles every queued event now.
    void dispatchPending();
    // Handles the events Xlib holds already, without touching the socket.
    void dispatchQueued();
    // For blocking waits that must not run the Qt event loop: reads what the
    // server has sent and hands only the events matching the predicate to the
    // handlers at once; the others stay queued for the next dispatch.
    void dispatchMatchingNow(const EventPredicate& predicate);
    // Takes the first event matching the predicate out of the queue, waiting
    // at most timeoutMs for it. The other events stay queued.
    bool waitForEvent(const EventPredicate& predicate, int timeoutMs, _XEvent& out);
    void flush();

    struct Property {
        unsigned long type = 0;
        int format = 0;
        unsigned long items = 0;
        // As Xlib hands it over: 32-bit items are stored as longs.
        QByteArray data;
    };
    // type 0 accepts any type; deleteAfter removes the property once read.
    std::optional<Property> windowProperty(unsigned long window, unsigned long property,
                                           unsigned long type = 0, bool deleteAfter = false);
    // The EWMH active window, else the top-level holding the input focus; 0 for none.
    unsigned long activeWindow();
    bool hasEwmhActiveWindow();
    // WM_CLASS: instance and class.
    QPair<QString, QString> windowClass(unsigned long window);

    // The process that owns a window: _NET_WM_PID, else the X resource extension.
    qint64 processOfWindow(unsigned long window);

private:
    void deliver(_XEvent& event);

    _XDisplay* m_display = nullptr;
    unsigned long m_root = 0;
    unsigned long m_helperWindow = 0;
    int m_xiOpcode = -1;
    bool m_hasXTest = false;
    bool m_hasXRes = false;
    int m_xfixesEventBase = -1;
    QSocketNotifier* m_notifier = nullptr;
    QHash<QByteArray, unsigned long> m_atoms;
    QHash<int, EventHandler> m_handlers;
    int m_lastHandlerId = 0;
};

} // namespace norvexa::platform::x11
