// The whole reading road on a real X display: the real norvexa binary, a
// sample Qt window, real key taps and clicks. Runs inside a private desktop
// session (scripts/x11-session.sh: Xvfb, a window manager, a session bus);
// this test adds a tray host and its own HOME, and no model is configured,
// so the offline mock answers.
//
// NORVEXA_E2E_SCREENSHOTS=DIR keeps the screenshots of the island and the
// pill in DIR (otherwise they go to the test's temporary HOME).

#include "AtspiProbe.h"
#include "DesktopProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QString word = QStringLiteral("middleware");
const QString question = QStringLiteral("why?");
const QString keptClipboard = QStringLiteral("held before the test: 7c41");

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(5000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

class ReadingRoadTest : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    QProcessEnvironment env_;
    QString shotsDir_;
    std::unique_ptr<QProcess> tray_, clipboardOwner_, norvexa_, sample_;
    QByteArray norvexaLog_;
    DesktopProbe desktop_;
    AtspiProbe atspi_;
    QRect wordRect_;
    QList<qint64> focusSeen_;

    std::unique_ptr<QProcess> start(const QString& program, const QStringList& args) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env_);
        p->start(program, args);
        return p;
    }
    qint64 pidOf(const std::unique_ptr<QProcess>& p) const { return p ? p->processId() : 0; }

    // The norvexa window at the top of the screen (the island), if one is shown.
    std::optional<DesktopProbe::Window> island() {
        for (const auto& w : desktop_.visibleWindowsOf(pidOf(norvexa_)))
            if (w.frame.top() <= 2 && w.frame.width() >= 200)
                return w;
        return std::nullopt;
    }

    QString screenshot(const QString& name, const QRect& area) {
        const QString path = QDir(shotsDir_).filePath(name);
        QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(path);
        qInfo().noquote() << "screenshot:" << path;
        return path;
    }

    void click(QPoint at) {
        desktop_.moveTo(at);
        QTest::qWait(60);
        desktop_.pressButton();
        QTest::qWait(40);
        desktop_.releaseButton();
    }

    void noteFocus() { focusSeen_.append(desktop_.focusedProcess()); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(root_.isValid());
        QVERIFY2(desktop_.isOpen(), "no X display: run inside scripts/x11-session.sh");
        // Start from a quiet desktop: no menu open, no key or button held.
        desktop_.pressKey("Escape");
        desktop_.releaseKey("Escape");
        for (const char* key : {"Alt_L", "Control_L", "Shift_L", "Super_L"})
            desktop_.releaseKey(key);
        for (int button = 1; button <= 3; ++button)
            desktop_.releaseButton(button);
        const QString home = root_.filePath(QStringLiteral("home"));
        const QString runtime = root_.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(home) && QDir().mkpath(runtime));
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        shotsDir_ = qEnvironmentVariable("NORVEXA_E2E_SCREENSHOTS", root_.filePath(QStringLiteral("shots")));
        QVERIFY(QDir().mkpath(shotsDir_));

        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("HOME"), home);
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env_.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env_.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env_.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        env_.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env_.insert(QStringLiteral("LANGUAGE"), QStringLiteral("zh_CN"));
        for (const char* key :
             {"OPENAI_API_KEY", "NORVEXA_PROXY_URL", "NORVEXA_CLIENT_TOKEN", "NORVEXA_SNAPSHOT_DIR",
              "NORVEXA_PREVIEW_HUD", "NORVEXA_ONBOARDING", "QT_QPA_PLATFORM"})
            env_.remove(QString::fromLatin1(key));
        env_.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        AtspiProbe::enableAccessibility();

        // A tray host for the status item, unless the session runs one already.
        if (!desktop_.hasTray()) {
            tray_ = start(QStringLiteral("trayer"),
                          {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                           QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                           QStringLiteral("--height"), QStringLiteral("24")});
            QVERIFY2(tray_->waitForStarted(), "trayer is missing");
            QTRY_VERIFY(desktop_.hasTray());
        }

        // What the clipboard holds before: it must hold the same at the end.
        clipboardOwner_ =
            start(QStringLiteral("xclip"),
                  {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        QVERIFY(clipboardOwner_->waitForStarted());
        clipboardOwner_->write(keptClipboard.toUtf8());
        clipboardOwner_->closeWriteChannel();
        QTRY_COMPARE(run(QStringLiteral("xclip"),
                         {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}),
                     keptClipboard);

        norvexa_ = start(QStringLiteral(NORVEXA_BINARY), {});
        QVERIFY(norvexa_->waitForStarted());
        connect(norvexa_.get(), &QProcess::readyReadStandardError, this,
                [this] { norvexaLog_ += norvexa_->readAllStandardError(); });
        // The reading side is live once the pill is on screen.
        QTRY_VERIFY_WITH_TIMEOUT(!desktop_.visibleWindowsOf(pidOf(norvexa_)).isEmpty(), 10000);
        QTRY_VERIFY2(norvexaLog_.contains("norvexa: OPENAI_API_KEY not set \xe2\x80\x94 using MockAIService"),
                     norvexaLog_.constData());

        sample_ = start(QStringLiteral(SAMPLE_WINDOW_BINARY), {});
        QVERIFY(sample_->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(sample_->canReadLine(), 10000);
        const QStringList fields = QString::fromUtf8(sample_->readLine()).split(u' ');
        QCOMPARE(fields.value(0), QStringLiteral("WORD"));
        wordRect_ = QRect(fields[1].toInt(), fields[2].toInt(), fields[3].toInt(), fields[4].toInt());
        QTRY_COMPARE_WITH_TIMEOUT(desktop_.focusedProcess(), pidOf(sample_), 5000);
    }

    void readingRoad() {
        // 1. Select the word with a real double click, then tap Alt twice.
        const QPoint onWord = wordRect_.center();
        desktop_.moveTo(onWord);
        QTest::qWait(80);
        for (int i = 0; i < 2; ++i) {
            desktop_.pressButton();
            QTest::qWait(30);
            desktop_.releaseButton();
            QTest::qWait(60);
        }
        QTRY_COMPARE(run(QStringLiteral("xclip"),
                         {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("primary")}),
                     word);
        QTest::qWait(200);
        QElapsedTimer sinceTap;
        for (int i = 0; i < 2; ++i) {
            desktop_.pressKey("Alt_L");
            QTest::qWait(50);
            desktop_.releaseKey("Alt_L");
            if (i == 0)
                QTest::qWait(120);
        }
        sinceTap.start();

        // 2. A loading island at the top of the screen within 2 s, then the mock's explanation.
        QTRY_VERIFY_WITH_TIMEOUT(island().has_value(), 2000);
        qInfo() << "island after" << sinceTap.elapsed() << "ms";
        noteFocus();
        if (const auto loading = island())
            screenshot(QStringLiteral("island-loading.png"), loading->frame.adjusted(-8, 0, 8, 8));
        QTRY_VERIFY_WITH_TIMEOUT(atspi_.shows(pidOf(norvexa_), QStringLiteral("中间件")), 5000);
        noteFocus();
        const auto shown = island();
        QVERIFY(shown);
        QVERIFY(shown->frame.top() <= 2);
        screenshot(QStringLiteral("island.png"), shown->frame.adjusted(-8, 0, 8, 8));

        // 3. A follow-up through the island's field.
        QRect field;
        for (const auto& node : atspi_.showingNodesOf(pidOf(norvexa_)))
            if ((node.role == u"entry" || node.role == u"text") && shown->frame.intersects(node.extents))
                field = node.extents;
        QVERIFY2(!field.isEmpty(), "the island shows no follow-up field");
        click(field.center());
        QTest::qWait(300);
        run(QStringLiteral("xdotool"),
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), question});
        QTest::qWait(100);
        desktop_.pressKey("Return");
        desktop_.releaseKey("Return");
        const QString answer = QStringLiteral("（示例回答）关于「") + question;
        QTRY_VERIFY_WITH_TIMEOUT(atspi_.shows(pidOf(norvexa_), answer), 5000);
        if (const auto grown = island())
            screenshot(QStringLiteral("island-follow-up.png"), grown->frame.adjusted(-8, 0, 8, 8));

        // 4. A click outside closes the island; the note is kept with its follow-up.
        const QPoint outside = wordRect_.topLeft() + QPoint(20, 140);
        click(outside);
        QTRY_VERIFY_WITH_TIMEOUT(!island().has_value(), 3000);
        const QString notesPath =
            env_.value(QStringLiteral("HOME")) + QStringLiteral("/.local/share/norvexa/notes.json");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(notesPath), 3000);
        QFile notesFile(notesPath);
        QVERIFY(notesFile.open(QIODevice::ReadOnly));
        const QJsonArray buckets =
            QJsonDocument::fromJson(notesFile.readAll()).object().value(u"buckets").toArray();
        QCOMPARE(buckets.size(), 1);
        const QJsonObject bucket = buckets[0].toObject();
        QVERIFY2(bucket.value(u"context").toObject().value(u"key").toString().startsWith(u"app-window:"),
                 qPrintable(bucket.value(u"context").toObject().value(u"key").toString()));
        const QJsonArray notes = bucket.value(u"notes").toArray();
        QCOMPARE(notes.size(), 1);
        const QJsonObject note = notes[0].toObject();
        QCOMPARE(note.value(u"sourceText").toString(), word);
        QCOMPARE(note.value(u"translation").toString(), QStringLiteral("中间件"));
        const QJsonArray followUps = note.value(u"followUps").toArray();
        QCOMPARE(followUps.size(), 1);
        QCOMPARE(followUps[0].toObject().value(u"question").toString(), question);
        QVERIFY(followUps[0].toObject().value(u"answer").toString().startsWith(answer));

        // ... and the pill counts it.
        QTRY_VERIFY_WITH_TIMEOUT(atspi_.shows(pidOf(norvexa_), QStringLiteral("Notes 1")), 3000);
        for (const auto& node : atspi_.showingNodesOf(pidOf(norvexa_)))
            if (node.name == u"Notes 1" && !node.extents.isEmpty())
                screenshot(QStringLiteral("pill.png"), node.extents.adjusted(-8, -8, 8, 8));

        screenshot(QStringLiteral("desktop.png"), QRect(QPoint(0, 0), desktop_.screenSize()));

        // 5. The sample window held the focus whenever the user was not typing in
        // the island, and the clipboard holds what it held before.
        noteFocus();
        for (const qint64 pid : focusSeen_)
            QCOMPARE(pid, pidOf(sample_));
        QCOMPARE(run(QStringLiteral("xclip"),
                     {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}),
                 keptClipboard);
    }

    // One norvexa per user: a second launch hands over to the running one and ends.
    void secondLaunchHandsOver() {
        const auto second = start(QStringLiteral(NORVEXA_BINARY), {});
        QVERIFY(second->waitForFinished(5000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(norvexa_->state(), QProcess::Running);
        QVERIFY(!QString::fromUtf8(second->readAllStandardError()).contains(u"reading side live"));
    }

    void cleanupTestCase() {
        for (auto* p : {sample_.get(), norvexa_.get(), clipboardOwner_.get(), tray_.get()}) {
            if (p && p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000))
                    p->kill();
                p->waitForFinished(1000);
            }
        }
        if (QTest::currentTestFailed() || qEnvironmentVariableIsSet("NORVEXA_E2E_VERBOSE"))
            qInfo().noquote() << "norvexa's log:\n" << norvexaLog_;
    }
};

QTEST_MAIN(ReadingRoadTest)
#include "ReadingRoadTest.moc"
