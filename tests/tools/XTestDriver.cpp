#include "XTestDriver.h"

#include <QByteArray>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

// X11 headers last: their macros clash with Qt.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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

int XTestDriver::showUntitledWindow() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 100, 400, 120, 0, 0,
                                              WhitePixel(display, DefaultScreen(display)));
    char instance[] = "norvexa-untitled";
    char className[] = "norvexa-untitled";
    XClassHint hint{instance, className};
    XSetClassHint(display, window, &hint);
    XWMHints wmHints{};
    wmHints.flags = InputHint;
    wmHints.input = True;
    XSetWMHints(display, window, &wmHints);
    const unsigned long pid = unsigned(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapWindow(display, window);
    XFlush(display);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

int XTestDriver::serveClipboardInPieces(int size) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom big = XInternAtom(display, "application/x-norvexa-big", False);
    const Atom incr = XInternAtom(display, "INCR", False);
    QByteArray payload(size, '\0');
    for (int i = 0; i < size; ++i)
        payload[i] = char('a' + i % 26);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    XFlush(display);
    std::printf("owning\n");
    std::fflush(stdout);
    // One transfer in pieces at a time: the requestor window, its property, the offset.
    Window pieceWindow = 0;
    Atom pieceProperty = 0;
    int offset = -1;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) {
            const XSelectionRequestEvent& r = event.xselectionrequest;
            XEvent notify{};
            notify.xselection = {SelectionNotify, 0,        True,       display, r.requestor,
                                 r.selection,     r.target, r.property, r.time};
            if (r.target == targets) {
                const Atom list[] = {targets, utf8, big};
                XChangeProperty(display, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(list), 3);
            } else if (r.target == utf8) {
                XChangeProperty(display, r.requestor, r.property, utf8, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>("big"), 3);
            } else if (r.target == big) {
                XSelectInput(display, r.requestor, PropertyChangeMask);
                const long length = size;
                XChangeProperty(display, r.requestor, r.property, incr, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&length), 1);
                pieceWindow = r.requestor;
                pieceProperty = r.property;
                offset = 0;
            } else {
                notify.xselection.property = 0;
            }
            XSendEvent(display, r.requestor, False, NoEventMask, &notify);
            XFlush(display);
        } else if (event.type == PropertyNotify && event.xproperty.window == pieceWindow &&
                   event.xproperty.atom == pieceProperty && event.xproperty.state == PropertyDelete &&
                   offset >= 0) {
            const int piece = std::min(65536, size - offset);
            XChangeProperty(display, pieceWindow, pieceProperty, big, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(payload.constData() + offset), piece);
            offset = piece == 0 ? -1 : offset + piece;
            XFlush(display);
        }
    }
}

void XTestDriver::sync() {
    if (m_display)
        XSync(m_display, False);
}

} // namespace norvexa::testing
