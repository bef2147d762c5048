#include "platform/x11/ActiveWindowDebouncer.h"

namespace norvexa::platform::x11 {

std::optional<qint64> ActiveWindowDebouncer::report(quint64 window, qint64 processIdentifier) {
    if (window == 0 || processIdentifier <= 0 || processIdentifier == m_process)
        return std::nullopt;
    m_process = processIdentifier;
    return processIdentifier;
}

} // namespace norvexa::platform::x11
