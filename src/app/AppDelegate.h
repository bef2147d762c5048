#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QMenuBar;
class QSystemTrayIcon;

namespace norvexa {

class AIExplaining;
class UpdaterController;

// The composition root: builds every service and controller once, wires their
// callbacks and starts the reading side. One instance lives for the whole
// process; nothing it holds is released before exit, and nothing is written
// when the process ends.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    AppDelegate();
    ~AppDelegate() override;

    // The launch sequence; runs once, before the event loop handles anything.
    void applicationDidFinishLaunching();

    QSystemTrayIcon* statusItem() const { return statusItem_; }

private:
    void configureMainMenu();
    void configureStatusItem();
    void startUpdater();

    QSystemTrayIcon* statusItem_ = nullptr;
    QMenuBar* mainMenu_ = nullptr;
    UpdaterController* updater_ = nullptr;
};

} // namespace norvexa
