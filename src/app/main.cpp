#include "app/AppDelegate.h"
#include "app/UnavailableDesktop.h"
#include "platform/x11/X11Platform.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // Answered before any display is opened, so it works on a bare terminal too.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("norvexa %s\n", NORVEXA_VERSION);
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("norvexa"));
    QApplication::setApplicationVersion(QStringLiteral(NORVEXA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("norvexa"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/norvexa/norvexa.svg")));
    // The floating panels come and go; closing one never ends the process.
    QApplication::setQuitOnLastWindowClosed(false);

    // The desktop and the delegate must stay alive for the whole run: they are
    // never destroyed, and nothing is written at exit.
    norvexa::AppDelegate* delegate = nullptr;
    auto* x11 = new norvexa::platform::x11::X11Platform();
    if (x11->connection.isOpen()) {
        delegate = new norvexa::AppDelegate({x11->eventMonitors, x11->workspace, x11->trust, x11->elements,
                                             x11->pasteboard, x11->keySynthesizer, x11->scriptRunner});
    } else {
        auto* none = new norvexa::UnavailableDesktop("no X11 display could be opened");
        delegate = new norvexa::AppDelegate({*none, *none, *none, *none, *none, *none, *none});
    }
    delegate->applicationDidFinishLaunching();
    return app.exec();
}
