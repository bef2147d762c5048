#include "account/DesktopUrlOpener.h"

#include <QDesktopServices>

namespace norvexa {

void DesktopUrlOpener::open(const QUrl& url) {
    QDesktopServices::openUrl(url); // the outcome is not reported
}

} // namespace norvexa
