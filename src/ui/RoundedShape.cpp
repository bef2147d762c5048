#include "ui/RoundedShape.h"

#include <algorithm>

namespace norvexa::ui {

QPainterPath roundedShape(const QRectF& rect, qreal radius, bool roundTop) {
    QPainterPath path;
    const qreal r = std::min({radius, rect.width() / 2, rect.height() / 2});
    if (roundTop) {
        path.addRoundedRect(rect, r, r);
        return path;
    }
    // Square top corners, round bottom ones (Qt's y grows downward).
    path.moveTo(rect.topLeft());
    path.lineTo(rect.topRight());
    path.lineTo(rect.right(), rect.bottom() - r);
    path.arcTo(rect.right() - 2 * r, rect.bottom() - 2 * r, 2 * r, 2 * r, 0, -90);
    path.lineTo(rect.left() + r, rect.bottom());
    path.arcTo(rect.left(), rect.bottom() - 2 * r, 2 * r, 2 * r, -90, -90);
    path.closeSubpath();
    return path;
}

} // namespace norvexa::ui
