#pragma once

#include "app/UpdaterController.h"

#include <QUrl>

#include <functional>

class QMessageBox;

namespace norvexa {

// Shows what an update check found, without a modal loop: up to date, a new
// version with a button that opens its web page, no feed configured, or a
// failure.
class UpdateCheckDialog {
public:
    using OpenUrl = std::function<void(const QUrl&)>;

    UpdateCheckDialog() = delete;

    // The box, not yet shown; it deletes itself when closed.
    static QMessageBox* build(const UpdateCheckOutcome& outcome, OpenUrl openUrl);
    // Builds the box, keeps it above other windows and shows it.
    static void present(const UpdateCheckOutcome& outcome);
};

} // namespace norvexa
