#pragma once

#include "platform/UrlOpener.h"

namespace norvexa {

// Opens addresses with the desktop's default handler (xdg-open on X11).
class DesktopUrlOpener : public platform::UrlOpener {
public:
    void open(const QUrl& url) override;
};

} // namespace norvexa
