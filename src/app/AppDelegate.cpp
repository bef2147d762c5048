#include "app/AppDelegate.h"

#include "app/AccessibilityRevokedAlert.h"
#include "app/AppMenus.h"
#include "app/HttpExchange.h"
#include "app/PermissionManager.h"
#include "app/UpdateCheckDialog.h"
#include "app/UpdaterController.h"
#include "app/UpdaterManager.h"
#include "app/UserPreferences.h"
#include "explanation/MockAIService.h"
#include "explanation/OpenAIService.h"
#include "notes/NotesStore.h"
#include "panels/NotesEntranceController.h"
#include "panels/ResultPanelController.h"
#include "platform/AccessibilityTrust.h"
#include "reading/AccessibilitySelectionReader.h"
#include "reading/BrowserContextResolver.h"
#include "reading/ContextTracker.h"
#include "reading/NorvexaCoordinator.h"

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSystemTrayIcon>

namespace norvexa {

Q_LOGGING_CATEGORY(lcApp, "norvexa.app")

AppDelegate::AppDelegate(Desktop desktop, QObject* parent)
    : QObject(parent)
    , desktop_(desktop)
    , revokedAlert_(&AccessibilityRevokedAlert::run)
    , permissionManager_(new PermissionManager(desktop.accessibilityTrust, this)) {}

AppDelegate::~AppDelegate() {
    if (UpdaterManager::shared().controller() == updater_)
        UpdaterManager::shared().setController(nullptr);
    delete mainMenu_;
    delete statusMenu_;
}

void AppDelegate::applicationDidFinishLaunching() {
    // 1-3: menus, status item, updater.
    configureMainMenu();
    configureStatusItem();
    startUpdater();

    // 4: the system prompt only for an installation that finished its
    // onboarding (the onboarding asks for the permission in its own step).
    const auto defaults = UserDefaults::open();
    if (defaults->value(hasCompletedOnboardingKey, false).toBool()) {
        desktop_.accessibilityTrust.isTrustedWithPrompt();
        permissionManager_->setTrusted(desktop_.accessibilityTrust.isTrusted());
    }

    // 5: the permission watch.
    permissionManager_->onChange = [self = QPointer<AppDelegate>(this)](bool trusted) {
        if (self)
            self->handlePermissionChange(trusted);
    };
    permissionManager_->startMonitoring();
    connect(qApp, &QGuiApplication::applicationStateChanged, permissionManager_,
            [manager = permissionManager_](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    manager->applicationDidBecomeActive();
            });

    // 7: the notes store at its default location (it loads the file now).
    notesStore_ = std::make_unique<NotesStore>();

    // 9: the reading side.
    preferences_ = std::make_unique<UserPreferences>();
    selectionReader_ = std::make_unique<AccessibilitySelectionReader>(
        desktop_.accessibilityTrust, desktop_.workspace, desktop_.accessibilityElements, desktop_.pasteboard,
        desktop_.keySynthesizer);
    contextTracker_ = std::make_unique<ContextTracker>(desktop_.workspace, desktop_.accessibilityTrust,
                                                       desktop_.accessibilityElements,
                                                       BrowserContextResolver(desktop_.scriptRunner));
    aiService_ = makeAIService();
    resultPanelController_ =
        std::make_unique<ResultPanelController>(desktop_.eventMonitors, UserPreferences());
    notesEntranceController_ = std::make_unique<NotesEntranceController>(
        desktop_.eventMonitors, UserDefaults::open(), UserPreferences());
    coordinator_ = std::make_unique<NorvexaCoordinator>(NorvexaCoordinator::Collaborators{
        *selectionReader_, *contextTracker_, *aiService_, *notesStore_, *resultPanelController_,
        *notesEntranceController_, *preferences_, desktop_.eventMonitors, desktop_.accessibilityTrust,
        desktop_.workspace});

    // 13: from here on the double tap works.
    coordinator_->start();
    qCInfo(lcApp, "norvexa: reading side live");
}

std::unique_ptr<AIExplaining> AppDelegate::makeAIService() {
    try {
        auto client = std::make_unique<OpenAIService>(modelIdentifier, HttpExchange::shared());
        qCInfo(lcApp, "norvexa: using OpenAI explanation service");
        return client;
    } catch (...) {
        // In practice the missing configuration: the offline mock answers.
        qCInfo(lcApp, "norvexa: OPENAI_API_KEY not set \u2014 using MockAIService");
        return std::make_unique<MockAIService>();
    }
}

void AppDelegate::handlePermissionChange(bool trusted) {
    if (trusted) {
        if (coordinator_)
            coordinator_->restartTrigger();
        return;
    }
    desktop_.accessibilityTrust.isTrustedWithPrompt();
    permissionManager_->setTrusted(desktop_.accessibilityTrust.isTrusted());
    showAccessibilityRevokedAlert();
}

void AppDelegate::showAccessibilityRevokedAlert() {
    const QString language = UserPreferences().preferredOutputLanguage();
    QPointer<AppDelegate> self(this);
    const bool openSettings = revokedAlert_ && revokedAlert_(language);
    if (self && openSettings)
        permissionManager_->openAccessibilitySettings();
}

void AppDelegate::configureMainMenu() {
    mainMenu_ = AppMenus::buildMainMenuBar(
        {[] { QCoreApplication::quit(); }, [] { AppMenus::hideApplicationWindows(); }});
}

void AppDelegate::configureStatusItem() {
    statusItem_ = new QSystemTrayIcon(QIcon(QStringLiteral(":/norvexa/status-item.svg")), this);
    statusItem_->setToolTip(QStringLiteral("norvexa"));
    statusMenu_ = AppMenus::buildStatusMenu({[] { QCoreApplication::quit(); }, {}});
    statusItem_->setContextMenu(statusMenu_);
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        qCInfo(lcApp, "norvexa: no system tray; the status item shows when one starts");
    statusItem_->show();
}

void AppDelegate::startUpdater() {
    updater_ = UpdaterController::fromConfiguration(this);
    updater_->setPresenter(&UpdateCheckDialog::present);
    updater_->startUpdater();
    UpdaterManager::shared().setController(updater_);
}

} // namespace norvexa
