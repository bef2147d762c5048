#include "platform/x11/X11EventMonitors.h"

#include "platform/x11/KeyCodeMap.h"
#include "platform/x11/SystemCoordinates.h"
#include "platform/x11/X11Connection.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

// X11 headers last: their macros clash with Qt.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
// The Qt event type of the same name is used below.
#undef KeyPress

namespace norvexa::platform::x11 {

namespace {

bool ourWindowHasFocus() {
    return QGuiApplication::focusWindow() != nullptr;
}

// A pointer event belongs to us when the pointer is over one of our windows
// that takes input (the application filter then sees it).
bool pointerOverOurWindow() {
    const QWindow* window = QGuiApplication::topLevelAt(QCursor::pos());
    return window && window->isVisible() && !(window->flags() & Qt::WindowTransparentForInput);
}

quint64 flagsOf(Qt::KeyboardModifiers modifiers) {
    quint64 f = 0;
    if (modifiers & Qt::ShiftModifier)
        f |= ModifierFlag::shift;
    if (modifiers & Qt::ControlModifier)
        f |= ModifierFlag::control;
    if (modifiers & Qt::AltModifier)
        f |= ModifierFlag::option;
    if (modifiers & Qt::MetaModifier)
        f |= ModifierFlag::command;
    return f;
}

} // namespace

X11EventMonitors::X11EventMonitors(X11Connection& connection, QObject* parent)
    : QObject(parent)
    , m_connection(&connection) {
    if (!connection.isOpen() || !connection.hasXInput22())
        return;
    Display* display = connection.display();

    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XISetMask(bits, XI_RawMotion);
    // Master devices only: selecting all devices delivers every event twice.
    XIEventMask mask{XIAllMasterDevices, int(sizeof(bits)), bits};
    XISelectEvents(display, connection.rootWindow(), &mask, 1);

    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) == Success)
        m_tracker.setCapsLock(state.locked_mods & LockMask);
    connection.flush();

    m_handlerId = connection.addEventHandler([this](XEvent& event) {
        if (event.type != GenericEvent || event.xcookie.extension != m_connection->xiOpcode() ||
            !event.xcookie.data)
            return;
        const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
        switch (event.xcookie.evtype) {
        case XI_RawKeyPress:
            handleRawKey(true, quint32(raw->detail));
            break;
        case XI_RawKeyRelease:
            handleRawKey(false, quint32(raw->detail));
            break;
        case XI_RawButtonPress:
            handleRawButton(true, raw->detail);
            break;
        case XI_RawButtonRelease:
            handleRawButton(false, raw->detail);
            break;
        case XI_RawMotion:
            handleRawMotion();
            break;
        default:
            break;
        }
    });
}

X11EventMonitors::~X11EventMonitors() {
    if (m_handlerId && m_connection)
        m_connection->removeEventHandler(m_handlerId);
    if (m_filterInstalled && qApp)
        qApp->removeEventFilter(this);
}

EventMonitors::Token X11EventMonitors::addGlobalMonitor(EventMask events, GlobalHandler handler) {
    if (!m_handlerId)
        return 0; // no XInput 2.2: the platform refuses global monitors
    m_monitors.insert(++m_lastToken, {true, events, std::move(handler), {}});
    return m_lastToken;
}

EventMonitors::Token X11EventMonitors::addLocalMonitor(EventMask events, LocalHandler handler) {
    m_monitors.insert(++m_lastToken, {false, events, {}, std::move(handler)});
    updateEventFilter();
    return m_lastToken;
}

void X11EventMonitors::removeMonitor(Token token) {
    m_monitors.remove(token);
    updateEventFilter();
}

void X11EventMonitors::updateEventFilter() {
    bool wantFilter = false;
    for (const auto& m : std::as_const(m_monitors))
        wantFilter |= !m.global;
    if (wantFilter == m_filterInstalled || !qApp)
        return;
    if (wantFilter)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    m_filterInstalled = wantFilter;
}

bool X11EventMonitors::hasMonitorFor(EventType type, bool global) const {
    for (const auto& m : m_monitors)
        if (m.global == global && (m.events & mask(type)))
            return true;
    return false;
}

void X11EventMonitors::deliverGlobal(const InputEvent& event) {
    const auto copy = m_monitors; // a handler may add or remove monitors
    for (const auto& m : copy)
        if (m.global && (m.events & mask(event.type)))
            m.globalHandler(event);
}

bool X11EventMonitors::deliverLocal(const InputEvent& event) {
    const auto copy = m_monitors;
    for (const auto& m : copy)
        if (!m.global && (m.events & mask(event.type)) && m.localHandler(event))
            return true;
    return false;
}

void X11EventMonitors::handleRawKey(bool press, quint32 keycode) {
    Display* display = m_connection->display();
    const quint32 keysym = quint32(XkbKeycodeToKeysym(display, static_cast<unsigned char>(keycode), 0, 0));
    const ModifierTracker::Outcome outcome =
        press ? m_tracker.press(keycode, keysym) : m_tracker.release(keycode);
    if (!outcome.accepted)
        return;
    const bool local = ourWindowHasFocus();
    if (outcome.flagsChanged) {
        InputEvent event{EventType::flagsChanged, m_tracker.flags(), -1, systemLocation(QCursor::pos())};
        if (local)
            deliverLocal(event);
        else
            deliverGlobal(event);
        return;
    }
    // Key presses that reach our windows are seen by the application filter.
    if (press && !local && ModifierTracker::classify(keysym) == ModifierTracker::Modifier::none &&
        hasMonitorFor(EventType::keyDown, true))
        deliverGlobal(
            {EventType::keyDown, m_tracker.flags(), systemKeyCode(keysym), systemLocation(QCursor::pos())});
}

void X11EventMonitors::handleRawButton(bool press, int button) {
    if (button == 1)
        m_leftButtonDown = press;
    EventType type;
    if (press && button == 1)
        type = EventType::leftMouseDown;
    else if (!press && button == 1)
        type = EventType::leftMouseUp;
    else if (press && button == 3)
        type = EventType::rightMouseDown;
    else if (press && button >= 4 && button <= 7)
        type = EventType::scrollWheel;
    else
        return;
    if (!hasMonitorFor(type, true) || pointerOverOurWindow())
        return;
    deliverGlobal({type, m_tracker.flags(), -1, systemLocation(QCursor::pos())});
}

void X11EventMonitors::handleRawMotion() {
    const EventType type = m_leftButtonDown ? EventType::leftMouseDragged : EventType::mouseMoved;
    if (!hasMonitorFor(type, true) || pointerOverOurWindow())
        return;
    deliverGlobal({type, m_tracker.flags(), -1, systemLocation(QCursor::pos())});
}

bool X11EventMonitors::eventFilter(QObject* watched, QEvent* event) {
    // Each event once, where it enters: at the window (widgets get copies).
    if (!watched->isWindowType())
        return false;
    InputEvent input;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton)
            input.type = EventType::leftMouseDown;
        else if (e->button() == Qt::RightButton)
            input.type = EventType::rightMouseDown;
        else
            return false;
        input.modifierFlags = flagsOf(e->modifiers());
        input.location = systemLocation(e->globalPosition());
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        input = {EventType::leftMouseUp, flagsOf(e->modifiers()), -1, systemLocation(e->globalPosition())};
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        input = {(e->buttons() & Qt::LeftButton) ? EventType::leftMouseDragged : EventType::mouseMoved,
                 flagsOf(e->modifiers()), -1, systemLocation(e->globalPosition())};
        break;
    }
    case QEvent::Wheel: {
        auto* e = static_cast<QWheelEvent*>(event);
        input = {EventType::scrollWheel, flagsOf(e->modifiers()), -1, systemLocation(e->globalPosition())};
        break;
    }
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        const int code = systemKeyCode(e->nativeVirtualKey());
        input = {EventType::keyDown, flagsOf(e->modifiers()), code, systemLocation(QCursor::pos())};
        break;
    }
    default:
        return false;
    }
    return deliverLocal(input);
}

} // namespace norvexa::platform::x11
