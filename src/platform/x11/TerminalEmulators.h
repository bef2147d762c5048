#pragma once

#include <QString>

namespace norvexa::platform::x11 {

// Whether a window belongs to a terminal emulator, by its WM_CLASS instance,
// its class or its application id (any case). Ctrl+C there interrupts the
// user's job instead of copying.
bool isTerminalEmulator(const QString& wmInstance, const QString& wmClass, const QString& applicationId = {});

} // namespace norvexa::platform::x11
