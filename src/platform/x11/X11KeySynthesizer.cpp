#include "platform/x11/X11KeySynthesizer.h"

#include "platform/x11/TerminalEmulators.h"
#include "platform/x11/X11Connection.h"

#include <QDeadlineTimer>
#include <QThread>

// X11 headers last: their macros clash with Qt.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace norvexa::platform::x11 {

X11KeySynthesizer::X11KeySynthesizer(X11Connection& connection)
    : m_connection(&connection) {}

bool X11KeySynthesizer::modifiersHeld() {
    Display* display = m_connection->display();
    char keys[32] = {};
    XQueryKeymap(display, keys);
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map)
        return false;
    bool held = false;
    for (int i = 0; i < 8 * map->max_keypermod && !held; ++i) {
        const KeyCode code = map->modifiermap[i];
        // Lock (Caps Lock) and Mod2 (Num Lock) are toggles, not held keys.
        const int modifier = i / map->max_keypermod;
        if (code && modifier != LockMapIndex && modifier != Mod2MapIndex &&
            (keys[code / 8] & (1 << (code % 8))))
            held = true;
    }
    XFreeModifiermap(map);
    return held;
}

bool X11KeySynthesizer::postCopy() {
    if (!m_connection || !m_connection->isOpen() || !m_connection->hasXTest())
        return false;
    Display* display = m_connection->display();
    const unsigned long window = m_connection->activeWindow();
    const auto [instance, wmClass] = m_connection->windowClass(window);
    const auto appId = m_connection->windowProperty(window, m_connection->atom("_GTK_APPLICATION_ID"),
                                                    m_connection->atom("UTF8_STRING"));
    if (isTerminalEmulator(instance, wmClass, appId ? QString::fromUtf8(appId->data) : QString()))
        return false;

    QDeadlineTimer deadline(modifierReleaseWaitMs);
    while (modifiersHeld()) {
        if (deadline.hasExpired())
            return false; // still held: the application would see another shortcut
        QThread::msleep(5);
    }
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode c = XKeysymToKeycode(display, XK_c);
    if (!control || !c)
        return false;
    XTestFakeKeyEvent(display, control, True, CurrentTime);
    XTestFakeKeyEvent(display, c, True, CurrentTime);
    XTestFakeKeyEvent(display, c, False, CurrentTime);
    XTestFakeKeyEvent(display, control, False, CurrentTime);
    XFlush(display);
    return true;
}

} // namespace norvexa::platform::x11
