#include "app/UnavailableDesktop.h"

#include <QCoreApplication>
#include <QLoggingCategory>

namespace norvexa {

Q_LOGGING_CATEGORY(lcDesktop, "norvexa.desktop")

UnavailableDesktop::UnavailableDesktop(const char* reason) {
    qCWarning(lcDesktop).noquote() << "norvexa: the reading side is off —" << reason;
}

qint64 UnavailableDesktop::currentProcessIdentifier() const {
    return QCoreApplication::applicationPid();
}

} // namespace norvexa
