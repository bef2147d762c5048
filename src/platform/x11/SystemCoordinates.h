#pragma once

#include <QPointF>

namespace norvexa::platform::x11 {

// Qt's global coordinates (top-left origin, y down) to the system's: points,
// origin at the bottom-left of the primary screen, y up.
QPointF systemLocation(QPointF qtGlobal);

} // namespace norvexa::platform::x11
