// A stand-in for a norvexa launch, for the hand-off test: the first one
// listens and waits for a browser sign-in; a later one hands its URLs over.
//   single_instance_probe SOCKET_PATH [URL...]
#include "account/GoogleOAuth.h"
#include "app/SingleInstance.h"
#include "platform/UrlOpener.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

using namespace norvexa;

namespace {
struct NoBrowser : platform::UrlOpener {
    void open(const QUrl&) override {}
};

void say(const QString& line) {
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

QCoro::Task<> launch(SingleInstance* instance, QStringList urls) {
    const SingleInstance::Role role = co_await instance->start(urls);
    if (role == SingleInstance::Role::handedOver) {
        say("handed-over");
        QCoreApplication::exit(0);
        co_return;
    }
    if (role == SingleInstance::Role::failed) {
        say("failed");
        QCoreApplication::exit(2);
        co_return;
    }
    say("primary");
    static NoBrowser browser;
    for (;;) {
        GoogleOAuth oauth(browser, QUrl("https://site.test/login"));
        const auto items = co_await oauth.run();
        say(items ? "callback uid=" + items->value("uid") : QString("no callback"));
    }
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return 64;
    SingleInstance instance(args.takeFirst());
    QObject::connect(&instance, &SingleInstance::urlsReceived, &app, [](const QStringList& urls) {
        say(QStringLiteral("received %1").arg(urls.size()));
        GoogleOAuth::dispatchOpenedUrls(urls);
    });
    QObject::connect(&instance, &SingleInstance::reopenRequested, &app, [] { say("reopen"); });
    launch(&instance, args);
    QTimer::singleShot(60'000, &app, [] { QCoreApplication::exit(3); });
    return app.exec();
}
