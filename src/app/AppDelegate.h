#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QMenu;
class QMenuBar;
class QSystemTrayIcon;

namespace norvexa {

namespace platform {
class AccessibilityElements;
class AccessibilityTrust;
class EventMonitors;
class KeySynthesizer;
class Pasteboard;
class ScriptRunner;
class Workspace;
} // namespace platform

class AIExplaining;
class AccessibilitySelectionReader;
class ContextTracker;
class NorvexaCoordinator;
class NotesEntranceController;
class NotesStore;
class PermissionManager;
class ResultPanelController;
class UpdaterController;
class UserPreferences;

// The composition root: builds every service and controller once, wires their
// callbacks and starts the reading side. One instance lives for the whole
// process; nothing it holds is released before exit, and nothing is written
// when the process ends. The desktop's facilities come in from outside (the
// X11 ones from main, fakes in tests).
class AppDelegate : public QObject {
    Q_OBJECT
public:
    struct Desktop {
        platform::EventMonitors& eventMonitors;
        platform::Workspace& workspace;
        platform::AccessibilityTrust& accessibilityTrust;
        platform::AccessibilityElements& accessibilityElements;
        platform::Pasteboard& pasteboard;
        platform::KeySynthesizer& keySynthesizer;
        platform::ScriptRunner& scriptRunner;
    };
    static inline const QString hasCompletedOnboardingKey = QStringLiteral("hasCompletedOnboarding");
    static inline const QString modelIdentifier = QStringLiteral("gpt-5.4-nano-2026-03-17");

    explicit AppDelegate(Desktop desktop, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence; runs once, before the event loop handles anything.
    void applicationDidFinishLaunching();

    // The explanation service: the language-model client when its
    // configuration allows, else the offline mock. Logs which one it chose.
    static std::unique_ptr<AIExplaining> makeAIService();

    // Shows the revoked alert in a language; true when the user chose to open
    // the settings. Replaced by tests (the real one is modal).
    using RevokedAlert = std::function<bool(const QString& preferredOutputLanguage)>;
    void setRevokedAlert(RevokedAlert alert) { revokedAlert_ = std::move(alert); }

    QSystemTrayIcon* statusItem() const { return statusItem_; }
    QMenuBar* mainMenu() const { return mainMenu_; }
    PermissionManager& permissionManager() const { return *permissionManager_; }
    NorvexaCoordinator* coordinator() const { return coordinator_.get(); }

private:
    void configureMainMenu();
    void configureStatusItem();
    void startUpdater();
    void handlePermissionChange(bool trusted);
    void showAccessibilityRevokedAlert();

    Desktop desktop_;
    RevokedAlert revokedAlert_;
    QSystemTrayIcon* statusItem_ = nullptr;
    QMenuBar* mainMenu_ = nullptr;
    QMenu* statusMenu_ = nullptr;
    UpdaterController* updater_ = nullptr;
    PermissionManager* permissionManager_ = nullptr;

    // The reading side; the coordinator is declared last so it goes first.
    std::unique_ptr<NotesStore> notesStore_;
    std::unique_ptr<UserPreferences> preferences_;
    std::unique_ptr<AccessibilitySelectionReader> selectionReader_;
    std::unique_ptr<ContextTracker> contextTracker_;
    std::unique_ptr<AIExplaining> aiService_;
    std::unique_ptr<ResultPanelController> resultPanelController_;
    std::unique_ptr<NotesEntranceController> notesEntranceController_;
    std::unique_ptr<NorvexaCoordinator> coordinator_;
};

} // namespace norvexa
