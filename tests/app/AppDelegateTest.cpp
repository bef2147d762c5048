#include "app/AppDelegate.h"
#include "app/PermissionManager.h"
#include "app/UpdaterController.h"
#include "app/UpdaterManager.h"
#include "app/UserPreferences.h"
#include "explanation/MockAIService.h"
#include "explanation/OpenAIService.h"
#include "fakes/FakeAccessibilityElements.h"
#include "fakes/FakeEventMonitors.h"
#include "fakes/FakePasteboard.h"
#include "fakes/FakeScriptRunner.h"
#include "fakes/FakeWorkspace.h"
#include "reading/NorvexaCoordinator.h"

#include <QMenuBar>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QtTest>

#include <memory>

using namespace norvexa;

namespace {
QStringList* capturedLog = nullptr;
void captureMessages(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (capturedLog)
        capturedLog->append(message);
}

struct Desktop {
    fakes::FakeEventMonitors monitors;
    fakes::FakeWorkspace workspace;
    fakes::FakeAccessibilityTrust trust;
    fakes::FakeAccessibilityElements elements;
    fakes::FakePasteboard pasteboard;
    fakes::FakeKeySynthesizer keys;
    fakes::FakeScriptRunner scripts;
    AppDelegate::Desktop view() { return {monitors, workspace, trust, elements, pasteboard, keys, scripts}; }
};
} // namespace

class AppDelegateTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Desktop> desktop_;
    std::unique_ptr<AppDelegate> delegate_;
    QStringList alertLanguages_;
    bool alertOpensSettings_ = true;

    void launch() {
        delegate_ = std::make_unique<AppDelegate>(desktop_->view());
        delegate_->setRevokedAlert([this](const QString& language) {
            alertLanguages_.append(language);
            return alertOpensSettings_;
        });
        delegate_->applicationDidFinishLaunching();
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        UserDefaults::open()->clear();
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                      QStringLiteral("/norvexa/notes.json"));
        desktop_ = std::make_unique<Desktop>();
        alertLanguages_.clear();
        alertOpensSettings_ = true;
    }
    void cleanup() {
        delegate_.reset();
        desktop_.reset();
    }

    void launchBuildsMenusStatusItemUpdaterAndReadingSide() {
        launch();
        QVERIFY(delegate_->mainMenu());
        QCOMPARE(delegate_->mainMenu()->actions().size(), 2);
        QVERIFY(delegate_->statusItem());
        QCOMPARE(delegate_->statusItem()->toolTip(), QStringLiteral("norvexa"));
        QVERIFY(delegate_->statusItem()->contextMenu());
        UpdaterController* updater = UpdaterManager::shared().controller();
        QVERIFY(updater);
        QVERIFY(updater->isStarted());
        // The coordinator started: its trigger watches the modifier keys everywhere.
        QVERIFY(delegate_->coordinator());
        bool watchesFlags = false;
        for (const auto& m : desktop_->monitors.monitors)
            watchesFlags |= m.global && (m.events & platform::mask(platform::EventType::flagsChanged));
        QVERIFY(watchesFlags);
    }

    void promptAtLaunch_data() {
        QTest::addColumn<QVariant>("completed");
        QTest::addColumn<int>("prompts");
        QTest::newRow("first launch") << QVariant() << 0;
        QTest::newRow("onboarding not finished") << QVariant(false) << 0;
        QTest::newRow("later launch") << QVariant(true) << 1;
    }
    void promptAtLaunch() {
        QFETCH(QVariant, completed);
        QFETCH(int, prompts);
        if (completed.isValid())
            UserDefaults::open()->setValue(AppDelegate::hasCompletedOnboardingKey, completed);
        desktop_->trust.trusted = false;
        launch();
        QCOMPARE(desktop_->trust.prompts, prompts);
        QVERIFY(!delegate_->permissionManager().isTrusted());
        // The initial state is not a change: no revoked alert at launch.
        delegate_->permissionManager().refresh();
        QVERIFY(alertLanguages_.isEmpty());
        QCOMPARE(desktop_->trust.prompts, prompts);
    }

    void revokedThenGrantedAgain_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("openSettings");
        QTest::newRow("English, open settings") << QStringLiteral("English") << true;
        QTest::newRow("Chinese, later") << QStringLiteral("Chinese") << false;
    }
    void revokedThenGrantedAgain() {
        QFETCH(QString, language);
        QFETCH(bool, openSettings);
        UserDefaults::open()->setValue(UserPreferences::preferredOutputLanguageKey, language);
        alertOpensSettings_ = openSettings;
        launch();
        QCOMPARE(desktop_->trust.prompts, 0);

        desktop_->trust.trusted = false;
        delegate_->permissionManager().refresh();
        QCOMPARE(desktop_->trust.prompts, 1); // the system's own dialog first
        QCOMPARE(alertLanguages_, QStringList{language});
        QCOMPARE(desktop_->trust.settingsOpened, openSettings ? 1 : 0);
        delegate_->permissionManager().refresh(); // same state: nothing again
        QCOMPARE(alertLanguages_.size(), 1);
        QCOMPARE(desktop_->trust.prompts, 1);

        // Trust returns: the trigger's monitors are installed anew, nothing is shown.
        const auto tokenBefore = desktop_->monitors.lastToken;
        const int globalsBefore = desktop_->monitors.count(true);
        desktop_->trust.trusted = true;
        delegate_->permissionManager().refresh();
        QVERIFY(desktop_->monitors.lastToken > tokenBefore);
        QCOMPARE(desktop_->monitors.count(true), globalsBefore);
        QCOMPARE(alertLanguages_.size(), 1);
    }

    void explanationServiceChoice_data() {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<bool>("mock");
        QTest::addColumn<QString>("line");
        QTest::newRow("no key") << QByteArray() << true
                                << QStringLiteral(
                                       "norvexa: OPENAI_API_KEY not set \u2014 using MockAIService");
        QTest::newRow("blank key") << QByteArray("   ") << true
                                   << QStringLiteral(
                                          "norvexa: OPENAI_API_KEY not set \u2014 using MockAIService");
        QTest::newRow("key") << QByteArray("sk-test-123") << false
                             << QStringLiteral("norvexa: using OpenAI explanation service");
    }
    void explanationServiceChoice() {
        QFETCH(QByteArray, key);
        QFETCH(bool, mock);
        QFETCH(QString, line);
        qunsetenv("NORVEXA_PROXY_URL");
        if (key.isNull())
            qunsetenv("OPENAI_API_KEY");
        else
            qputenv("OPENAI_API_KEY", key);
        QStringList log;
        capturedLog = &log;
        const auto previous = qInstallMessageHandler(captureMessages);
        const std::unique_ptr<AIExplaining> service = AppDelegate::makeAIService();
        qInstallMessageHandler(previous);
        capturedLog = nullptr;
        qunsetenv("OPENAI_API_KEY");
        QCOMPARE(dynamic_cast<MockAIService*>(service.get()) != nullptr, mock);
        QCOMPARE(dynamic_cast<OpenAIService*>(service.get()) != nullptr, !mock);
        QCOMPARE(log, QStringList{line});
        QVERIFY(!log.join(u' ').contains(u"sk-test"));
    }
};

QTEST_MAIN(AppDelegateTest)
#include "AppDelegateTest.moc"
