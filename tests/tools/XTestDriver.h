#pragma once

#include <QString>

struct _XDisplay;

namespace norvexa::testing {

// Real input through XTest on a connection of its own, for the X11 tests and
// benchmarks (xdotool doubles Alt releases and warps without motion events).
class XTestDriver {
public:
    XTestDriver();
    ~XTestDriver();
    XTestDriver(const XTestDriver&) = delete;
    XTestDriver& operator=(const XTestDriver&) = delete;

    bool isOpen() const { return m_display != nullptr; }
    // keysym names as X spells them: "Alt_L", "Shift_L", "Escape", "c".
    void keyDown(const QString& keysym);
    void keyUp(const QString& keysym);
    void tap(const QString& keysym);
    void moveTo(int x, int y);
    void buttonDown(int button);
    void buttonUp(int button);
    void click(int button);
    // Maps a window without WM_NAME or _NET_WM_NAME (class "norvexa-untitled")
    // and serves it until the process is killed.
    static int showUntitledWindow();
    // Owns the clipboard with "big" as text and `size` bytes of
    // application/x-norvexa-big, sent in 64 KiB pieces (INCR); until killed.
    static int serveClipboardInPieces(int size);
    // Waits until the server has handled everything sent so far.
    void sync();

private:
    void key(const QString& keysym, bool down);
    _XDisplay* m_display = nullptr;
};

} // namespace norvexa::testing
