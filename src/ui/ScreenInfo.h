#pragma once

#include <QRectF>

namespace norvexa::ui {

// One screen in the system's coordinates (points, origin at the bottom-left of
// the primary screen, y up). safeAreaTop is the height of a notch, 0 on Linux.
struct ScreenInfo {
    QRectF frame;
    QRectF visibleFrame;
    double safeAreaTop = 0;
    friend bool operator==(const ScreenInfo&, const ScreenInfo&) = default;
};

} // namespace norvexa::ui
