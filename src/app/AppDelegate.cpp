#include "app/AppDelegate.h"

#include "app/AppMenus.h"
#include "app/UpdateCheckDialog.h"
#include "app/UpdaterController.h"
#include "app/UpdaterManager.h"

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>

namespace norvexa {

Q_LOGGING_CATEGORY(lcApp, "norvexa.app")

AppDelegate::AppDelegate() = default;

// The delegate lives as long as the process; its objects are never released early.
AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    configureMainMenu();
    configureStatusItem();
    startUpdater();
}

void AppDelegate::configureMainMenu() {
    mainMenu_ = AppMenus::buildMainMenuBar(
        {[] { QCoreApplication::quit(); }, [] { AppMenus::hideApplicationWindows(); }});
}

void AppDelegate::configureStatusItem() {
    statusItem_ = new QSystemTrayIcon(QIcon(QStringLiteral(":/norvexa/status-item.svg")), this);
    statusItem_->setToolTip(QStringLiteral("norvexa"));
    statusItem_->setContextMenu(AppMenus::buildStatusMenu({[] { QCoreApplication::quit(); }, {}}));
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        qCInfo(lcApp, "norvexa: the desktop has no tray; the status item appears when one starts");
    statusItem_->show();
}

void AppDelegate::startUpdater() {
    updater_ = UpdaterController::fromConfiguration(this);
    updater_->setPresenter(&UpdateCheckDialog::present);
    updater_->startUpdater();
    UpdaterManager::shared().setController(updater_);
}

} // namespace norvexa
