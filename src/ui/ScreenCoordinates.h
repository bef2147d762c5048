#pragma once

#include "ui/ScreenInfo.h"

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <optional>

namespace norvexa::ui {

// The one conversion between the system's coordinates (bottom-left origin of
// the primary screen, y up) and Qt's (top-left origin, y down). The geometry
// rules of the panels are written in the former; only widgets see the latter.
class ScreenCoordinates {
public:
    // flipLine: Qt's y of the primary screen's bottom edge.
    explicit ScreenCoordinates(double flipLine)
        : flipLine_(flipLine) {}
    // From the primary screen of the moment (600 without any screen).
    static ScreenCoordinates current();

    QRectF fromQt(const QRectF& r) const {
        return {r.x(), flipLine_ - r.y() - r.height(), r.width(), r.height()};
    }
    QRectF toQt(const QRectF& r) const {
        return {r.x(), flipLine_ - r.y() - r.height(), r.width(), r.height()};
    }
    QPointF fromQt(const QPointF& p) const { return {p.x(), flipLine_ - p.y()}; }
    QPointF toQt(const QPointF& p) const { return {p.x(), flipLine_ - p.y()}; }

    // Every screen in the system's order (the primary first).
    static QList<ScreenInfo> screens();
    // The primary screen: the one the system calls main.
    static std::optional<ScreenInfo> mainScreen();
    // The pointer's location in the system's coordinates.
    static QPointF pointerLocation();

private:
    double flipLine_;
};

} // namespace norvexa::ui
