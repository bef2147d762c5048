#include "XTestDriver.h"

#include <QByteArray>

// X11 headers last: their macros clash with Qt.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace norvexa::testing {

XTestDriver::XTestDriver()
    : m_display(XOpenDisplay(nullptr)) {}

XTestDriver::~XTestDriver() {
    if (m_display)
        XCloseDisplay(m_display);
}

void XTestDriver::key(const QString& keysym, bool down) {
    if (!m_display)
        return;
    const KeySym sym = XStringToKeysym(keysym.toLatin1().constData());
    const KeyCode code = XKeysymToKeycode(m_display, sym);
    if (!code)
        return;
    XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime);
    XFlush(m_display);
}

void XTestDriver::keyDown(const QString& keysym) {
    key(keysym, true);
}

void XTestDriver::keyUp(const QString& keysym) {
    key(keysym, false);
}

void XTestDriver::tap(const QString& keysym) {
    key(keysym, true);
    key(keysym, false);
}

void XTestDriver::moveTo(int x, int y) {
    if (!m_display)
        return;
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    XFlush(m_display);
}

void XTestDriver::buttonDown(int button) {
    if (!m_display)
        return;
    XTestFakeButtonEvent(m_display, unsigned(button), True, CurrentTime);
    XFlush(m_display);
}

void XTestDriver::buttonUp(int button) {
    if (!m_display)
        return;
    XTestFakeButtonEvent(m_display, unsigned(button), False, CurrentTime);
    XFlush(m_display);
}

void XTestDriver::click(int button) {
    buttonDown(button);
    buttonUp(button);
}

void XTestDriver::sync() {
    if (m_display)
        XSync(m_display, False);
}

} // namespace norvexa::testing
