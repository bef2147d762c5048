#include "panels/IslandGeometry.h"

#include <QList>

#include <algorithm>

namespace norvexa {

double IslandGeometry::topInset(const std::optional<ui::ScreenInfo>& screen) {
    if (!screen)
        return 0;
    if (screen->safeAreaTop > 0)
        return screen->safeAreaTop;
    // Top edges in y-up coordinates: bottom() of a QRectF is y + height.
    return std::max(0.0, screen->frame.bottom() - screen->visibleFrame.bottom());
}

double IslandGeometry::height(double fittingHeight) {
    return std::max(fittingHeight, minimumHeight);
}

QRectF IslandGeometry::frame(const std::optional<ui::ScreenInfo>& screen, double height) {
    const QRectF s = screen ? screen->frame : noScreenFrame;
    const double top = s.y() + s.height();
    return {s.center().x() - width / 2, top - height, width, height};
}

QRectF IslandGeometry::regrown(const QRectF& frame, double height) {
    const double top = frame.y() + frame.height();
    return {frame.x(), top - height, frame.width(), height};
}

std::optional<ui::ScreenInfo> IslandGeometry::activeScreen(const QList<ui::ScreenInfo>& screens,
                                                           const std::optional<ui::ScreenInfo>& mainScreen,
                                                           const QPointF& pointer) {
    for (const ui::ScreenInfo& s : screens)
        if (s.frame.contains(pointer))
            return s;
    return mainScreen;
}

} // namespace norvexa
