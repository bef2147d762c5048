#pragma once

#include <QString>

#include <memory>

class QMessageBox;
class QAbstractButton;

namespace norvexa {

// The warning shown when the accessibility permission is revoked while the
// application runs, in the user's interface language, kept above other windows.
class AccessibilityRevokedAlert {
public:
    AccessibilityRevokedAlert() = delete;

    struct Box {
        std::unique_ptr<QMessageBox> box;
        QAbstractButton* openSettings = nullptr; // the default button
        QAbstractButton* later = nullptr;
    };
    static Box build(const QString& preferredOutputLanguage);

    // Shows the alert modally (the program's one modal loop); true when the
    // user chose "Open System Settings".
    static bool run(const QString& preferredOutputLanguage);
};

} // namespace norvexa
