#include "DesktopProbe.h"

#include <functional>

// X11 headers last: their macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {
int ignoreErrors(Display*, XErrorEvent*) {
    return 0; // windows vanish while we look at them
}
} // namespace

DesktopProbe::DesktopProbe()
    : display_(XOpenDisplay(nullptr)) {
    XSetErrorHandler(ignoreErrors);
}

DesktopProbe::~DesktopProbe() {
    if (display_)
        XCloseDisplay(display_);
}

void DesktopProbe::flush() {
    XFlush(display_);
    XSync(display_, False);
}

void DesktopProbe::pressKey(const char* keysym) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XStringToKeysym(keysym)), True, CurrentTime);
    flush();
}

void DesktopProbe::releaseKey(const char* keysym) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XStringToKeysym(keysym)), False, CurrentTime);
    flush();
}

void DesktopProbe::moveTo(QPoint point) {
    XTestFakeMotionEvent(display_, -1, point.x(), point.y(), CurrentTime);
    flush();
}

void DesktopProbe::pressButton(int button) {
    XTestFakeButtonEvent(display_, unsigned(button), True, CurrentTime);
    flush();
}

void DesktopProbe::releaseButton(int button) {
    XTestFakeButtonEvent(display_, unsigned(button), False, CurrentTime);
    flush();
}

qint64 DesktopProbe::processOf(unsigned long window) {
    const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    qint64 pid = 0;
    if (XGetWindowProperty(display_, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 1 && format == 32)
        pid = qint64(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

QList<DesktopProbe::Window> DesktopProbe::visibleWindowsOf(qint64 pid, int maxDepth) {
    QList<Window> out;
    // Clients are children of the root or of the window manager's frames.
    const std::function<void(::Window, int)> walk = [&](::Window parent, int depth) {
        ::Window root = 0, parentOut = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, parent, &root, &parentOut, &children, &count))
            return;
        for (unsigned int i = 0; i < count; ++i) {
            const ::Window w = children[i];
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display_, w, &attributes) || attributes.map_state != IsViewable)
                continue;
            if (processOf(w) == pid) {
                int x = 0, y = 0;
                ::Window child = 0;
                XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
                Window found{w, QRect(x, y, attributes.width, attributes.height), {}};
                char* name = nullptr;
                if (XFetchName(display_, w, &name) && name) {
                    found.title = QString::fromLocal8Bit(name);
                    XFree(name);
                }
                out.append(found);
            } else if (depth < maxDepth) {
                walk(w, depth + 1);
            }
        }
        if (children)
            XFree(children);
    };
    walk(DefaultRootWindow(display_), 0);
    return out;
}

qint64 DesktopProbe::focusedProcess() {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    // The focus may sit on a child of the client window: walk up to the client.
    for (int i = 0; i < 8 && focus > PointerRoot; ++i) {
        if (const qint64 pid = processOf(focus))
            return pid;
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, focus, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        focus = parent;
    }
    return 0;
}

QSize DesktopProbe::screenSize() {
    return {DisplayWidth(display_, DefaultScreen(display_)),
            DisplayHeight(display_, DefaultScreen(display_))};
}

bool DesktopProbe::hasTray() {
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(display_));
    return XGetSelectionOwner(display_, XInternAtom(display_, name.constData(), False)) != 0;
}
