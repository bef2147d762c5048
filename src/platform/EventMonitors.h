#pragma once

#include <QPointF>
#include <QtGlobal>

#include <functional>

namespace norvexa::platform {

// Modifier flags in the system's layout (device-independent bits).
namespace ModifierFlag {
inline constexpr quint64 capsLock = 0x10000;
inline constexpr quint64 shift = 0x20000;
inline constexpr quint64 control = 0x40000;
inline constexpr quint64 option = 0x80000;   // Alt_L / Alt_R
inline constexpr quint64 command = 0x100000; // Super_L / Super_R
inline constexpr quint64 deviceIndependentMask = 0xFFFF0000;
} // namespace ModifierFlag

enum class EventType : quint32 {
    flagsChanged = 1u << 0,
    leftMouseDown = 1u << 1,
    rightMouseDown = 1u << 2,
    keyDown = 1u << 3,
    scrollWheel = 1u << 4,
    mouseMoved = 1u << 5,
    leftMouseUp = 1u << 6,
    leftMouseDragged = 1u << 7,
};
using EventMask = quint32;
constexpr EventMask mask(EventType t) {
    return EventMask(t);
}
constexpr EventMask operator|(EventType a, EventType b) {
    return EventMask(a) | EventMask(b);
}
constexpr EventMask operator|(EventMask a, EventType b) {
    return a | EventMask(b);
}

// Key codes in the system's numbering, for the few keys the panels look at.
namespace KeyCode {
inline constexpr int escape = 53;
inline constexpr int returnKey = 36;
} // namespace KeyCode

struct InputEvent {
    EventType type = EventType::flagsChanged;
    quint64 modifierFlags = 0;
    int keyCode = -1;
    // Pointer location in the system's coordinates (points, origin at the
    // bottom-left of the primary screen, y up).
    QPointF location;
};

// Watches input in every application (global monitors: events that went to
// other applications) and in this one (local monitors: events that went to our
// windows). A global and a local monitor never see the same event.
class EventMonitors {
public:
    using Token = quint64; // 0 means the platform refused the monitor
    using GlobalHandler = std::function<void(const InputEvent&)>;
    // Returns true to swallow the event (it then reaches no window).
    using LocalHandler = std::function<bool(const InputEvent&)>;

    virtual ~EventMonitors() = default;
    virtual Token addGlobalMonitor(EventMask events, GlobalHandler handler) = 0;
    virtual Token addLocalMonitor(EventMask events, LocalHandler handler) = 0;
    virtual void removeMonitor(Token token) = 0;
};

} // namespace norvexa::platform
