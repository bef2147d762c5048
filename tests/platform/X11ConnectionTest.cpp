// The private connection's event delivery and the clipboard it serves, with a
// second client on the same display. Run under scripts/x11-session.sh.
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Selections.h"

#include <QTest>

// X11 headers last: their macros clash with Qt.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace norvexa::platform::x11;
using namespace Qt::StringLiterals;

class X11ConnectionTest : public QObject {
    Q_OBJECT
    Display* other = nullptr; // another client of the display
    Window otherWindow = 0;

private Q_SLOTS:
    void initTestCase() {
        other = XOpenDisplay(nullptr);
        QVERIFY2(other, "needs an X display (run under scripts/x11-session.sh)");
        otherWindow = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
        XSync(other, False);
    }
    void cleanupTestCase() {
        if (other)
            XCloseDisplay(other);
    }

    // A round trip reads every event the server sent before its reply into
    // Xlib's queue, and the socket then stays quiet. Loops that never block
    // (QTest::qWait, processEvents with a time limit) must still deliver them.
    void eventReadDuringRoundTripIsDelivered() {
        X11Connection connection;
        QVERIFY(connection.isOpen());
        const unsigned long marker = connection.atom("_NORVEXA_TEST_MARKER");
        int seen = 0;
        connection.addEventHandler([&](XEvent& event) {
            if (event.type == PropertyNotify && event.xproperty.window == connection.helperWindow() &&
                event.xproperty.atom == marker)
                ++seen;
        });
        const unsigned char value = 1;
        XChangeProperty(other, connection.helperWindow(), marker, XA_INTEGER, 8, PropModeReplace, &value, 1);
        XSync(other, False);
        QVERIFY(connection.windowProperty(connection.helperWindow(), marker)); // the round trip
        QTRY_COMPARE_WITH_TIMEOUT(seen, 1, 2000);
    }

    // Another client took the clipboard and we took it back before hearing of
    // it: that old notice must not drop what we serve now.
    void staleSelectionClearKeepsServedClipboard() {
        X11Connection connection;
        X11Selections selections(connection);
        const unsigned long utf8 = connection.atom("UTF8_STRING");
        selections.own("CLIPBOARD", {{u"UTF8_STRING"_s, utf8, 8, "first"}});
        XSync(connection.display(), False);
        XSetSelectionOwner(other, XInternAtom(other, "CLIPBOARD", False), otherWindow, CurrentTime);
        XSync(other, False);
        selections.own("CLIPBOARD", {{u"UTF8_STRING"_s, utf8, 8, "second"}});
        XSync(connection.display(), False); // the notice of the other owner is queued now
        connection.dispatchPending();
        QVERIFY(selections.weOwn("CLIPBOARD"));
        QCOMPARE(selections.readText("CLIPBOARD"), std::optional<QString>(u"second"_s));

        XSetSelectionOwner(other, XInternAtom(other, "CLIPBOARD", False), None, CurrentTime);
        XSync(other, False);
    }
};

QTEST_GUILESS_MAIN(X11ConnectionTest)
#include "X11ConnectionTest.moc"
