#include "app/UpdaterManager.h"

#include "app/UpdaterController.h"

namespace norvexa {

UpdaterManager& UpdaterManager::shared() {
    // Never released, so no exit-time destructor runs after the application is gone.
    static UpdaterManager* const instance = new UpdaterManager();
    return *instance;
}

namespace {
// Created during static initialisation: the instance exists before the launch runs.
[[maybe_unused]] UpdaterManager& earlyInstance = UpdaterManager::shared();
} // namespace

void UpdaterManager::checkForUpdates(QObject* sender) {
    if (controller_)
        controller_->checkForUpdates(sender);
}

} // namespace norvexa
