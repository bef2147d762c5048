#include "account/GoogleOAuth.h"
#include "app/AppDelegate.h"
#include "app/SingleInstance.h"
#include "app/UnavailableDesktop.h"
#include "platform/x11/X11Platform.h"

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QTimer>

#include <QCoroTask>

#include <cstdio>
#include <cstring>

namespace {

Q_LOGGING_CATEGORY(lcLaunch, "norvexa.launch")

// What the launch builds, held for the whole run and never destroyed (nothing
// is written at exit); held here so it stays reachable after the launch ends.
struct Process {
    norvexa::SingleInstance* instance = nullptr;
    norvexa::platform::x11::X11Platform* x11 = nullptr;
    norvexa::UnavailableDesktop* unavailable = nullptr;
    norvexa::AppDelegate* delegate = nullptr;
};
Process process;

// One norvexa per user: a second launch hands its URLs (or a reopen request)
// to the running one and ends; the first one goes on to the launch sequence.
QCoro::Task<> launch(QStringList urls) {
    try {
        process.instance = new norvexa::SingleInstance();
        const norvexa::SingleInstance::Role role = co_await process.instance->start(urls);
        if (role == norvexa::SingleInstance::Role::handedOver) {
            QCoreApplication::exit(0);
            co_return;
        }
        if (role == norvexa::SingleInstance::Role::failed) {
            qCWarning(lcLaunch, "norvexa: another norvexa seems to run but did not answer; ending");
            QCoreApplication::exit(1);
            co_return;
        }

        process.x11 = new norvexa::platform::x11::X11Platform();
        if (auto* x11 = process.x11; x11->connection.isOpen()) {
            process.delegate =
                new norvexa::AppDelegate({x11->eventMonitors, x11->workspace, x11->trust, x11->elements,
                                          x11->pasteboard, x11->keySynthesizer, x11->scriptRunner});
        } else {
            auto* none = process.unavailable =
                new norvexa::UnavailableDesktop("no X11 display could be opened");
            process.delegate = new norvexa::AppDelegate({*none, *none, *none, *none, *none, *none, *none});
        }
        process.delegate->applicationDidFinishLaunching();

        // norvexa: URLs (sign-in callbacks) reach the waiting browser sign-in,
        // whether they came with this launch or with a later one.
        QObject::connect(process.instance, &norvexa::SingleInstance::urlsReceived, process.instance,
                         &norvexa::GoogleOAuth::dispatchOpenedUrls);
        norvexa::GoogleOAuth::dispatchOpenedUrls(urls);
    } catch (const std::exception& e) {
        qCCritical(lcLaunch).noquote() << "norvexa: the launch failed —" << e.what();
        QCoreApplication::exit(1);
    } catch (...) {
        qCCritical(lcLaunch, "norvexa: the launch failed");
        QCoreApplication::exit(1);
    }
}

} // namespace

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

    // The desktop entry starts "norvexa %u": every other argument is a URL.
    QStringList urls;
    for (const QString& argument : app.arguments().mid(1))
        if (!argument.startsWith(u'-'))
            urls.append(argument);
    // Started from inside the loop, so a hand-off that ends the process can.
    QTimer::singleShot(0, &app, [urls] { launch(urls); });
    return app.exec();
}
