#include "platform/x11/X11Connection.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QSet>
#include <QSocketNotifier>

#include <poll.h>

// X11 headers last: their macros clash with Qt.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

Q_LOGGING_CATEGORY(lcX11, "norvexa.x11")

namespace norvexa::platform::x11 {

namespace {

QSet<Display*> ourDisplays;
XErrorHandler previousHandler = nullptr;

// Windows vanish between our look-ups all the time; an error must never end the
// process (Xlib's default handler exits).
int ignoreErrors(Display* display, XErrorEvent* error) {
    if (!ourDisplays.contains(display) && previousHandler)
        return previousHandler(display, error);
    if (error->error_code != BadWindow && error->error_code != BadDrawable)
        qCDebug(lcX11) << "X error" << int(error->error_code) << "request" << int(error->request_code);
    return 0;
}

} // namespace

X11Connection::X11Connection(QObject* parent)
    : QObject(parent) {
    m_display = XOpenDisplay(nullptr);
    if (!m_display) {
        qCWarning(lcX11) << "cannot open the X display";
        return;
    }
    ourDisplays.insert(m_display);
    XErrorHandler old = XSetErrorHandler(ignoreErrors);
    if (old != ignoreErrors)
        previousHandler = old;
    m_root = DefaultRootWindow(m_display);

    int event = 0, error = 0, opcode = 0;
    if (XQueryExtension(m_display, "XInputExtension", &opcode, &event, &error)) {
        int major = 2, minor = 2;
        if (XIQueryVersion(m_display, &major, &minor) == Success && (major > 2 || (major == 2 && minor >= 2)))
            m_xiOpcode = opcode;
    }
    int xtMajor = 0, xtMinor = 0;
    m_hasXTest = XTestQueryExtension(m_display, &event, &error, &xtMajor, &xtMinor);
    if (XFixesQueryExtension(m_display, &event, &error)) {
        int major = 2, minor = 0;
        if (XFixesQueryVersion(m_display, &major, &minor))
            m_xfixesEventBase = event;
    }
    m_hasXRes = XResQueryExtension(m_display, &event, &error);
    if (m_hasXRes) {
        int major = 0, minor = 0;
        m_hasXRes = XResQueryVersion(m_display, &major, &minor) && (major > 1 || (major == 1 && minor >= 2));
    }

    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    m_helperWindow = XCreateWindow(m_display, m_root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                                   CopyFromParent, CWEventMask, &attributes);
    XFlush(m_display);

    m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11Connection::dispatchPending);
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &X11Connection::dispatchPending);
        // Loops that never block (QTest::qWait, processEvents with a time
        // limit) emit no aboutToBlock: what a round trip left queued would
        // wait there until the server happens to send something else.
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, &X11Connection::dispatchQueued);
    }
}

X11Connection::~X11Connection() {
    if (!m_display)
        return;
    delete m_notifier;
    XDestroyWindow(m_display, m_helperWindow);
    XCloseDisplay(m_display);
    ourDisplays.remove(m_display);
}

unsigned long X11Connection::atom(const char* name) {
    const QByteArray key(name);
    auto it = m_atoms.constFind(key);
    if (it != m_atoms.constEnd())
        return *it;
    const Atom a = m_display ? XInternAtom(m_display, name, False) : 0;
    m_atoms.insert(key, a);
    return a;
}

int X11Connection::addEventHandler(EventHandler handler) {
    m_handlers.insert(++m_lastHandlerId, std::move(handler));
    return m_lastHandlerId;
}

void X11Connection::removeEventHandler(int id) {
    m_handlers.remove(id);
}

void X11Connection::deliver(XEvent& event) {
    const bool cookie = event.type == GenericEvent && XGetEventData(m_display, &event.xcookie);
    const auto handlers = m_handlers;
    for (const auto& handler : handlers)
        handler(event);
    if (cookie)
        XFreeEventData(m_display, &event.xcookie);
}

void X11Connection::dispatchPending() {
    if (!m_display)
        return;
    while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
        deliver(event);
    }
}

void X11Connection::dispatchQueued() {
    if (!m_display)
        return;
    // QueuedAlready neither flushes nor reads the socket: cheap on every wake.
    while (XEventsQueued(m_display, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        deliver(event);
    }
}

namespace {
struct PredicateCall {
    const X11Connection::EventPredicate* predicate;
};
Bool matchPredicate(Display*, XEvent* event, XPointer arg) {
    const auto* call = reinterpret_cast<const PredicateCall*>(arg);
    return (*call->predicate)(*event) ? True : False;
}
} // namespace

void X11Connection::dispatchMatchingNow(const EventPredicate& predicate) {
    if (!m_display)
        return;
    PredicateCall call{&predicate};
    XEvent event;
    while (XCheckIfEvent(m_display, &event, matchPredicate, reinterpret_cast<XPointer>(&call)))
        deliver(event);
}

bool X11Connection::waitForEvent(const EventPredicate& predicate, int timeoutMs, XEvent& out) {
    if (!m_display)
        return false;
    PredicateCall call{&predicate};
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (XCheckIfEvent(m_display, &out, matchPredicate, reinterpret_cast<XPointer>(&call)))
            return true;
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return false;
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
        ::poll(&fd, 1, int(qMin<qint64>(left, 50)));
    }
}

void X11Connection::flush() {
    if (m_display)
        XFlush(m_display);
}

std::optional<X11Connection::Property> X11Connection::windowProperty(unsigned long window,
                                                                     unsigned long property,
                                                                     unsigned long type, bool deleteAfter) {
    if (!m_display || !window || !property)
        return std::nullopt;
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Up to 32 MiB: far more than any title or selection we keep.
    if (XGetWindowProperty(m_display, window, property, 0, 8 * 1024 * 1024, deleteAfter ? True : False,
                           type ? type : AnyPropertyType, &actualType, &format, &count, &after,
                           &data) != Success)
        return std::nullopt;
    if (actualType == 0) { // no such property
        if (data)
            XFree(data);
        return std::nullopt;
    }
    Property result{actualType, format, count, {}};
    const qsizetype itemSize = format == 32   ? qsizetype(sizeof(long))
                               : format == 16 ? qsizetype(sizeof(short))
                                              : 1;
    if (data) {
        result.data = QByteArray(reinterpret_cast<const char*>(data), qsizetype(count) * itemSize);
        XFree(data);
    }
    return result;
}

bool X11Connection::hasEwmhActiveWindow() {
    const auto supported = windowProperty(m_root, atom("_NET_SUPPORTED"), XA_ATOM);
    if (!supported || supported->format != 32)
        return false;
    const auto* atoms = reinterpret_cast<const unsigned long*>(supported->data.constData());
    const unsigned long wanted = atom("_NET_ACTIVE_WINDOW");
    for (unsigned long i = 0; i < supported->items; ++i)
        if (atoms[i] == wanted)
            return true;
    return false;
}

unsigned long X11Connection::activeWindow() {
    if (!m_display)
        return 0;
    if (const auto active = windowProperty(m_root, atom("_NET_ACTIVE_WINDOW"), XA_WINDOW);
        active && active->format == 32 && active->items == 1) {
        const unsigned long window = *reinterpret_cast<const unsigned long*>(active->data.constData());
        if (window)
            return window;
    }
    if (hasEwmhActiveWindow())
        return 0; // the window manager says no window is active
    // Without EWMH: the focus window, walked up to the child of the root.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    if (focus == PointerRoot || focus == 0)
        return 0;
    Window current = focus;
    for (int depth = 0; depth < 32; ++depth) {
        if (windowProperty(current, atom("WM_STATE")))
            return current;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(m_display, current, &root, &parent, &children, &n))
            return 0;
        if (children)
            XFree(children);
        if (parent == 0 || parent == root)
            return current;
        current = parent;
    }
    return focus;
}

QPair<QString, QString> X11Connection::windowClass(unsigned long window) {
    const auto prop = windowProperty(window, XA_WM_CLASS, XA_STRING);
    if (!prop)
        return {};
    const QList<QByteArray> parts = prop->data.split('\0');
    return {QString::fromLatin1(parts.value(0)), QString::fromLatin1(parts.value(1))};
}

qint64 X11Connection::processOfWindow(unsigned long window) {
    if (!m_display || !window)
        return 0;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    qint64 pid = 0;
    if (XGetWindowProperty(m_display, window, atom("_NET_WM_PID"), 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = qint64(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    if (pid > 0 || !m_hasXRes)
        return pid;
    XResClientIdSpec spec{window, XRES_CLIENT_ID_PID_MASK};
    long numIds = 0;
    XResClientIdValue* ids = nullptr;
    if (XResQueryClientIds(m_display, 1, &spec, &numIds, &ids) == Success) {
        for (long i = 0; i < numIds; ++i) {
            if (XResGetClientIdType(&ids[i]) == XRES_CLIENT_ID_PID) {
                pid = XResGetClientPid(&ids[i]);
                break;
            }
        }
        XResClientIdsDestroy(numIds, ids);
    }
    return pid > 0 ? pid : 0;
}

} // namespace norvexa::platform::x11
