#pragma once

#include "ui/ScreenInfo.h"

#include <QRectF>

#include <optional>

namespace norvexa {

// Where the island sits, in the system's coordinates (y up): 520 wide,
// centred on the screen under the pointer, hanging from its top edge.
struct IslandGeometry {
    static constexpr double width = 520;
    static constexpr double minimumHeight = 96;
    static constexpr double scrollLimit = 340;
    // Gap between the top inset and the content.
    static constexpr double contentGap = 14;
    static inline const QRectF noScreenFrame{0, 0, 1200, 800};

    // The notch's height when there is one; else the menu bar's (frame top
    // minus visible top, never negative); 0 without a screen.
    static double topInset(const std::optional<ui::ScreenInfo>& screen);
    static double height(double fittingHeight);
    static QRectF frame(const std::optional<ui::ScreenInfo>& screen, double height);
    // Same x, width and top edge, new height: the island grows downward.
    static QRectF regrown(const QRectF& frame, double height);
    // The first screen whose frame holds the point, else the main screen.
    static std::optional<ui::ScreenInfo> activeScreen(const QList<ui::ScreenInfo>& screens,
                                                      const std::optional<ui::ScreenInfo>& mainScreen,
                                                      const QPointF& pointer);
};

} // namespace norvexa
