#include "app/AccessibilityRevokedAlert.h"

#include "app/BuiltInTexts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace norvexa {

AccessibilityRevokedAlert::Box AccessibilityRevokedAlert::build(const QString& preferredOutputLanguage) {
    const bool english = usesEnglishInterface(preferredOutputLanguage);
    Box result;
    result.box = std::make_unique<QMessageBox>();
    QMessageBox& box = *result.box;
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QStringLiteral("norvexa"));
    box.setText(texts::accessibilityRevokedMessage.forEnglish(english));
    box.setInformativeText(texts::accessibilityRevokedInformative.forEnglish(english));
    QPushButton* open =
        box.addButton(texts::accessibilityRevokedOpenSettings.forEnglish(english), QMessageBox::AcceptRole);
    result.later =
        box.addButton(texts::accessibilityRevokedLater.forEnglish(english), QMessageBox::RejectRole);
    box.setDefaultButton(open);
    result.openSettings = open;
    // Above ordinary and floating windows, whatever application is active.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return result;
}

bool AccessibilityRevokedAlert::run(const QString& preferredOutputLanguage) {
    Box alert = build(preferredOutputLanguage);
    alert.box->show();
    alert.box->raise();
    alert.box->activateWindow();
    alert.box->exec();
    return alert.box->clickedButton() == alert.openSettings;
}

} // namespace norvexa
