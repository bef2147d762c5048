#include "ui/PanelEasing.h"

#include <QPointF>

#include <cmath>
#include <numbers>

namespace norvexa::ui {

QEasingCurve easeInEaseOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

namespace {
qreal criticallyDampedSpring(qreal progress) {
    constexpr double response = 0.3;
    constexpr double omega = 2 * std::numbers::pi / response;
    const double t = progress * springDurationMs / 1000.0;
    if (progress >= 1)
        return 1;
    return 1 - (1 + omega * t) * std::exp(-omega * t);
}
} // namespace

QEasingCurve viewStateSpring() {
    QEasingCurve curve;
    curve.setCustomType(criticallyDampedSpring);
    return curve;
}

} // namespace norvexa::ui
