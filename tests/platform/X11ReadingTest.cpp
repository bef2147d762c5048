// The selection reader, the context tracker and the permission watch on a real
// X11 session, against sample windows of the project. Run under
// scripts/x11-session.sh.
#include "app/PermissionManager.h"
#include "platform/x11/X11Platform.h"
#include "reading/AccessibilitySelectionReader.h"
#include "reading/ContextTracker.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace norvexa;
using namespace Qt::StringLiterals;

class X11ReadingTest : public QObject {
    Q_OBJECT
    std::unique_ptr<platform::x11::X11Platform> x;
    std::unique_ptr<AccessibilitySelectionReader> reader;
    std::vector<std::unique_ptr<QProcess>> processes;

    // Starts a sample and waits until its window is the frontmost application.
    QProcess* start(const QString& program, const QStringList& arguments, bool accessible = true) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (accessible)
            env.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
        else
            env.insert(u"NO_AT_BRIDGE"_s, u"1"_s);
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program, arguments);
        if (!process->waitForStarted(5000))
            return nullptr;
        QProcess* raw = process.get();
        processes.push_back(std::move(process));
        return raw;
    }
    bool waitFrontmost(QProcess* process, int timeoutMs = 20000) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            const auto app = x->workspace.frontmostApplication();
            if (app && app->processIdentifier == process->processId())
                return true;
            QTest::qWait(50);
        }
        return false;
    }
    QProcess* sample(const QStringList& arguments, bool accessible = true) {
        QProcess* p = start(QStringLiteral(NORVEXA_SAMPLE_WINDOW), arguments, accessible);
        if (p && waitFrontmost(p)) {
            QTest::qWait(300); // let the toolkit publish its tree and selection
            return p;
        }
        return nullptr;
    }
    // Reads a clipboard target through xclip while our event loop keeps running
    // (we may be the owner that has to answer).
    QByteArray clipboard(const QString& target) {
        QProcess xclip;
        xclip.start(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s, u"-t"_s, target});
        QSignalSpy finished(&xclip, &QProcess::finished);
        finished.wait(3000);
        return xclip.readAllStandardOutput();
    }

private Q_SLOTS:
    void initTestCase() {
        x = std::make_unique<platform::x11::X11Platform>();
        QVERIFY2(x->connection.isOpen(), "needs an X display (run under scripts/x11-session.sh)");
        QVERIFY(x->trust.isTrusted());
        x->trust.isTrustedWithPrompt(); // switches the session's accessibility on
        reader = std::make_unique<AccessibilitySelectionReader>(x->trust, x->workspace, x->elements,
                                                                x->pasteboard, x->keySynthesizer);
    }
    void cleanup() {
        for (auto& p : processes) {
            p->kill();
            p->waitForFinished(2000);
        }
        processes.clear();
        QTest::qWait(100);
    }

    void qtWindowThroughAccessibility() {
        QVERIFY(
            sample({u"--mode"_s, u"lineedit"_s, u"--text"_s, u" Qt selection "_s, u"--title"_s, u"qt"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(reader->accessibilityRoute(), std::optional<QString>(u" Qt selection "_s),
                                  5000);
    }

    void gtkWindowThroughAccessibility() {
        QProcess* gtk =
            start(u"/usr/bin/python3"_s, {QStringLiteral(NORVEXA_GTK_SAMPLE), u"gtk"_s, u"GTK selection"_s});
        QVERIFY(gtk);
        QVERIFY(waitFrontmost(gtk));
        QTRY_COMPARE_WITH_TIMEOUT(reader->accessibilityRoute(), std::optional<QString>(u"GTK selection"_s),
                                  5000);
    }

    void withoutAccessibilityThroughPrimary() {
        QVERIFY(sample({u"--mode"_s, u"painted"_s, u"--text"_s, u"primary text"_s, u"--deaf"_s}, false));
        QCOMPARE(reader->currentSelectedText(), std::optional<QString>(u"primary text"_s));
    }

    void copyRouteRestoresClipboard() {
        QProcess* owner =
            start(QStringLiteral(NORVEXA_SAMPLE_WINDOW), {u"--mode"_s, u"owner"_s, u"--text"_s, u"before"_s});
        QVERIFY(owner);
        QVERIFY(owner->waitForReadyRead(5000));
        QTest::qWait(200);
        QVERIFY(sample({u"--mode"_s, u"painted"_s, u"--text"_s, u"copied text"_s, u"--no-primary"_s}, false));
        QCOMPARE(reader->currentSelectedText(), std::optional<QString>(u"copied text"_s));
        QCOMPARE(clipboard(u"UTF8_STRING"_s), QByteArray("before"));
        QCOMPARE(clipboard(u"application/x-norvexa-probe"_s), QByteArray("probe\x00\x01", 7));
    }

    void copyRouteKeepsFormatSentInPieces() {
        QProcess* owner = start(QStringLiteral(NORVEXA_XTEST), {u"incr:300000"_s});
        QVERIFY(owner);
        QVERIFY(owner->waitForReadyRead(5000));
        QVERIFY(sample({u"--mode"_s, u"painted"_s, u"--text"_s, u"copied"_s, u"--no-primary"_s}, false));
        QCOMPARE(reader->currentSelectedText(), std::optional<QString>(u"copied"_s));
        const QByteArray big = clipboard(u"application/x-norvexa-big"_s);
        QCOMPARE(big.size(), 300000);
        QCOMPARE(big.left(3), QByteArray("abc"));
        QCOMPARE(clipboard(u"UTF8_STRING"_s), QByteArray("big"));
    }

    void ignoredCopyGivesAbsentAndLeavesClipboard() {
        QProcess* owner =
            start(QStringLiteral(NORVEXA_SAMPLE_WINDOW), {u"--mode"_s, u"owner"_s, u"--text"_s, u"kept"_s});
        QVERIFY(owner);
        QVERIFY(owner->waitForReadyRead(5000));
        QTest::qWait(200);
        QVERIFY(sample({u"--mode"_s, u"painted"_s, u"--no-primary"_s, u"--deaf"_s}, false));
        const unsigned long ownerBefore = x->selections.owner("CLIPBOARD");
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(reader->currentSelectedText(), std::optional<QString>());
        const qint64 waited = timer.elapsed();
        QVERIFY2(waited >= 340 && waited < 1200, qPrintable(QString::number(waited)));
        QCOMPARE(x->selections.owner("CLIPBOARD"), ownerBefore);
        QCOMPARE(clipboard(u"UTF8_STRING"_s), QByteArray("kept"));
    }

    void terminalNeverGetsCtrlC() {
        QProcess* xterm = start(u"xterm"_s, {u"-e"_s, u"sleep"_s, u"30"_s});
        QVERIFY(xterm);
        QVERIFY(waitFrontmost(xterm));
        QTest::qWait(300);
        QVERIFY(!x->keySynthesizer.postCopy());
        reader->currentSelectedText();
        QTest::qWait(500);
        QCOMPARE(xterm->state(), QProcess::Running); // Ctrl+C would have ended the command and the xterm
    }

    void windowContexts() {
        ContextTracker tracker(x->workspace, x->trust, x->elements, BrowserContextResolver(x->scriptRunner));
        QVERIFY(sample({u"--mode"_s, u"painted"_s, u"--title"_s, u"notes.txt"_s, u"--no-primary"_s}, false));
        const auto app = x->workspace.frontmostApplication();
        QVERIFY(app && !app->bundleIdentifier.isEmpty());
        auto context = tracker.currentContext();
        QVERIFY(context);
        QCOMPARE(context->key, u"app-window:"_s + app->bundleIdentifier + u":notes.txt"_s);
        QCOMPARE(context->displayName, u"notes.txt"_s);
        cleanup();

        QProcess* untitled = start(QStringLiteral(NORVEXA_XTEST), {u"window"_s});
        QVERIFY(untitled);
        QVERIFY(waitFrontmost(untitled));
        // The window manager may still be moving the focus away from the window
        // just closed, briefly to a window of its own.
        QTRY_COMPARE_WITH_TIMEOUT(tracker.currentContext().value_or(ReadingContext{}).key,
                                  u"window-session:norvexa-untitled"_s, 3000);
        context = tracker.currentContext();
        QVERIFY(context);
        QCOMPARE(context->displayName, u"norvexa-untitled"_s);
        QCOMPARE(context->source, ReadingContextSource::windowSession);
    }

    void activationNotifiesOncePerApplication() {
        QList<qint64> activated;
        x->workspace.addActivationObserver([&](const std::optional<platform::RunningApplication>& app) {
            activated.append(app ? app->processIdentifier : 0);
        });
        QProcess* first = sample({u"--mode"_s, u"painted"_s, u"--no-primary"_s}, false);
        QVERIFY(first);
        QTRY_VERIFY_WITH_TIMEOUT(activated.contains(first->processId()), 10000);
        QTest::qWait(300);
        QCOMPARE(activated.count(first->processId()), 1);
    }

    void permissionManagerReportsChangeOnce() {
        PermissionManager manager(x->trust);
        QList<bool> changes;
        manager.onChange = [&](bool t) { changes.append(t); };
        manager.setTrusted(false); // as if revoked before: the session's answer is a change
        manager.startMonitoring();
        // The session's accessibility switch changes: the notification.
        for (bool enabled : {false, true}) {
            QDBusMessage set = QDBusMessage::createMethodCall(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s,
                                                              u"org.freedesktop.DBus.Properties"_s, u"Set"_s);
            set << u"org.a11y.Status"_s << u"IsEnabled"_s << QVariant::fromValue(QDBusVariant(enabled));
            QDBusConnection::sessionBus().call(set, QDBus::Block, 1000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(changes, QList<bool>{true}, 2000);
        QTest::qWait(700);
        QCOMPARE(changes, QList<bool>{true});
    }
};

QTEST_MAIN(X11ReadingTest)
#include "X11ReadingTest.moc"
