#pragma once

#include <QUrl>

namespace norvexa::platform {

// Opens a web address in the user's default browser. The outcome is not
// reported: a browser that does not open leaves the caller waiting as before.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const QUrl& url) = 0;
};

} // namespace norvexa::platform
