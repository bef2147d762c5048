#pragma once

#include <QEasingCurve>

namespace norvexa::ui {

// Ease-in-ease-out frames: cubic-bezier(0.42, 0, 0.58, 1).
QEasingCurve easeInEaseOut();

// A critically damped spring with a response of 0.3 s, for animations that
// run springDurationMs: it has settled to within 0.1 % by then.
QEasingCurve viewStateSpring();
inline constexpr int springDurationMs = 500;

} // namespace norvexa::ui
