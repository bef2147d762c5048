#pragma once

#include <QtGlobal>

#include <optional>

namespace norvexa::platform::x11 {

// Window managers report the active window noisily: None between two windows,
// the same window twice, several windows of one application in a row. Only a
// change of the active process is an activation.
class ActiveWindowDebouncer {
public:
    // The active window (0 for None) and its process (0 when unknown). Answers
    // the process to announce, or absent when nothing changed.
    std::optional<qint64> report(quint64 window, qint64 processIdentifier);
    qint64 currentProcess() const { return m_process; }

private:
    qint64 m_process = 0;
};

} // namespace norvexa::platform::x11
