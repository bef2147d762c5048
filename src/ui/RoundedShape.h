#pragma once

#include <QPainterPath>
#include <QRectF>

namespace norvexa::ui {

// A rectangle with round bottom corners, and round top corners too when asked.
QPainterPath roundedShape(const QRectF& rect, qreal radius, bool roundTop);

} // namespace norvexa::ui
