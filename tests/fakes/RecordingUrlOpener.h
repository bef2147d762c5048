#pragma once

// Records every address the code asks the browser to open.

#include "platform/UrlOpener.h"

#include <QList>

#include <functional>

namespace norvexa::fakes {

class RecordingUrlOpener : public platform::UrlOpener {
public:
    QList<QUrl> opened;
    std::function<void(const QUrl&)> onOpen; // e.g. to answer with a callback

    void open(const QUrl& url) override {
        opened << url;
        if (onOpen)
            onOpen(url);
    }
};

} // namespace norvexa::fakes
