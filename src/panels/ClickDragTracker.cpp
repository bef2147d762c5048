#include "panels/ClickDragTracker.h"

#include <cmath>

namespace norvexa {

bool ClickDragTracker::move(const QPointF& at) {
    if (dragging_ || !pressStart_)
        return false;
    const QPointF d = at - *pressStart_;
    if (std::hypot(d.x(), d.y()) > dragThreshold) {
        dragging_ = true;
        return true;
    }
    return false;
}

bool ClickDragTracker::release() {
    // A release without a press (the press went to another window) is no click.
    const bool click = pressStart_.has_value() && !dragging_;
    dragging_ = false;
    pressStart_.reset();
    return click;
}

} // namespace norvexa
