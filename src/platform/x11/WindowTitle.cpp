#include "platform/x11/WindowTitle.h"

namespace norvexa::platform::x11 {

std::optional<QString> decodeWindowTitle(const std::optional<QByteArray>& netWmName,
                                         const std::optional<QString>& wmName) {
    std::optional<QString> net;
    if (netWmName) {
        QByteArray bytes = *netWmName;
        // Some clients count the terminating zero into the property.
        while (bytes.endsWith('\0'))
            bytes.chop(1);
        net = QString::fromUtf8(bytes);
    }
    if (net && !net->isEmpty())
        return net;
    if (wmName)
        return wmName;
    return net;
}

} // namespace norvexa::platform::x11
