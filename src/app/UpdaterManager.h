#pragma once

#include "app/UpdaterController.h"

#include <QPointer>

namespace norvexa {

// The process-wide holder of the updater controller: every update entry (both
// menus, the dashboard's link) ends in the same controller's check.
class UpdaterManager {
public:
    static UpdaterManager& shared();

    UpdaterController* controller() const { return controller_; }
    // Set once at launch; the controller is owned by the application delegate.
    void setController(UpdaterController* controller) { controller_ = controller; }

    // The user-initiated check, with the sender (may be absent). Before the
    // launch set a controller there is nothing to ask, and nothing happens.
    void checkForUpdates(QObject* sender = nullptr);

private:
    UpdaterManager() = default;
    QPointer<UpdaterController> controller_;
};

} // namespace norvexa
