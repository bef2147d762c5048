#include "app/UpdateCheckDialog.h"

#include "app/BuiltInTexts.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

namespace norvexa {

namespace {
QString english(const BilingualText& text) {
    return text.english.toString();
}
} // namespace

QMessageBox* UpdateCheckDialog::build(const UpdateCheckOutcome& outcome, OpenUrl openUrl) {
    auto* box = new QMessageBox();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("norvexa"));
    switch (outcome.kind) {
    case UpdateCheckOutcome::Kind::upToDate:
        box->setIcon(QMessageBox::Information);
        box->setText(english(texts::updateUpToDateTitle));
        box->setInformativeText(english(texts::updateUpToDateBody).arg(outcome.runningVersion));
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case UpdateCheckOutcome::Kind::updateAvailable: {
        box->setIcon(QMessageBox::Information);
        box->setText(english(texts::updateAvailableTitle));
        box->setInformativeText(
            english(texts::updateAvailableBody).arg(outcome.latestVersion, outcome.runningVersion));
        QPushButton* open = box->addButton(english(texts::updateOpenPage), QMessageBox::AcceptRole);
        box->addButton(english(texts::updateLater), QMessageBox::RejectRole);
        box->setDefaultButton(open);
        const QUrl page = outcome.page;
        QObject::connect(open, &QPushButton::clicked, box, [openUrl, page] {
            if (openUrl)
                openUrl(page);
        });
        break;
    }
    case UpdateCheckOutcome::Kind::notConfigured:
        box->setIcon(QMessageBox::Information);
        box->setText(english(texts::updateNotConfiguredTitle));
        box->setInformativeText(english(texts::updateNotConfiguredBody));
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case UpdateCheckOutcome::Kind::failed:
        box->setIcon(QMessageBox::Warning);
        box->setText(english(texts::updateFailedTitle));
        box->setInformativeText(english(texts::updateFailedBody));
        box->setStandardButtons(QMessageBox::Ok);
        break;
    }
    return box;
}

void UpdateCheckDialog::present(const UpdateCheckOutcome& outcome) {
    QMessageBox* box = build(outcome, [](const QUrl& page) { QDesktopServices::openUrl(page); });
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->setModal(false);
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace norvexa
