#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

// Looks at and drives the X display the way a person would: real key and
// button events through XTest, and the windows each process has on screen.
// Its own Xlib connection, so the test sees what any other client sees.
class DesktopProbe {
public:
    struct Window {
        unsigned long id = 0;
        QRect frame; // screen pixels
        QString title;
    };

    DesktopProbe();
    ~DesktopProbe();
    DesktopProbe(const DesktopProbe&) = delete;
    DesktopProbe& operator=(const DesktopProbe&) = delete;

    bool isOpen() const { return display_ != nullptr; }

    void pressKey(const char* keysym);
    void releaseKey(const char* keysym);
    void moveTo(QPoint point);
    void pressButton(int button = 1);
    void releaseButton(int button = 1);

    // Viewable windows whose _NET_WM_PID is pid, looked for down to maxDepth
    // levels below the root (clients sit in frames, tray icons in the tray).
    QList<Window> visibleWindowsOf(qint64 pid, int maxDepth = 2);
    // Whether a tray host holds the system-tray selection.
    bool hasTray();
    // The process that holds the X input focus (0 when none can be told).
    qint64 focusedProcess();
    QSize screenSize();

private:
    void flush();
    qint64 processOf(unsigned long window);

    struct _XDisplay* display_ = nullptr;
};
