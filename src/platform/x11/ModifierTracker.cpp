#include "platform/x11/ModifierTracker.h"

#include "platform/EventMonitors.h"

namespace norvexa::platform::x11 {

ModifierTracker::Modifier ModifierTracker::classify(quint32 keysym) {
    switch (keysym) {
    case 0xffe1: // Shift_L
    case 0xffe2: // Shift_R
        return Modifier::shift;
    case 0xffe3: // Control_L
    case 0xffe4: // Control_R
        return Modifier::control;
    case 0xffe9: // Alt_L
    case 0xffea: // Alt_R
        return Modifier::option;
    case 0xffeb: // Super_L
    case 0xffec: // Super_R
        return Modifier::command;
    case 0xffe5: // Caps_Lock
        return Modifier::capsLock;
    default: // Num Lock is no flag, and AltGr (ISO_Level3_Shift) is not Option
        return Modifier::none;
    }
}

ModifierTracker::Outcome ModifierTracker::press(quint32 keycode, quint32 keysym) {
    if (m_held.contains(keycode))
        return {}; // auto-repeat
    const quint64 before = flags();
    const Modifier role = classify(keysym);
    m_held.insert(keycode, role);
    if (role == Modifier::capsLock)
        m_capsLock = !m_capsLock;
    return {true, flags() != before};
}

ModifierTracker::Outcome ModifierTracker::release(quint32 keycode) {
    if (!m_held.contains(keycode))
        return {}; // a duplicate release (xdotool sends Alt releases twice)
    const quint64 before = flags();
    m_held.remove(keycode);
    return {true, flags() != before};
}

quint64 ModifierTracker::flags() const {
    quint64 f = m_capsLock ? ModifierFlag::capsLock : 0;
    for (const Modifier role : m_held) {
        switch (role) {
        case Modifier::shift:
            f |= ModifierFlag::shift;
            break;
        case Modifier::control:
            f |= ModifierFlag::control;
            break;
        case Modifier::option:
            f |= ModifierFlag::option;
            break;
        case Modifier::command:
            f |= ModifierFlag::command;
            break;
        case Modifier::none:
        case Modifier::capsLock:
            break;
        }
    }
    return f;
}

} // namespace norvexa::platform::x11
