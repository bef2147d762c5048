#pragma once

#include <QPointF>

#include <optional>

namespace norvexa {

// Click versus drag of the pill: a press that moves more than 4 points from
// where it began becomes a window drag (exactly 4 is still a click) and ends
// without a click. Positions are in window coordinates.
class ClickDragTracker {
public:
    static constexpr double dragThreshold = 4;

    void press(const QPointF& at) {
        pressStart_ = at;
        dragging_ = false;
    }
    // True exactly once per press: when this move turns the press into a drag.
    bool move(const QPointF& at);
    // True when the press ends as a click.
    bool release();

    bool isDragging() const { return dragging_; }
    bool isPressed() const { return pressStart_.has_value(); }

private:
    std::optional<QPointF> pressStart_;
    bool dragging_ = false;
};

} // namespace norvexa
