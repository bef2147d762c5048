#pragma once

#include <QPointF>
#include <QRectF>
#include <QVariant>

#include <optional>

namespace norvexa {

// The notes pill's geometry rules, in the system's coordinates (points,
// origin bottom-left, y up; a frame's (x, y) is its bottom-left corner).
// V is the main screen's visible frame, or noScreenArea without a screen.
struct PillGeometry {
    static constexpr double pillWidth = 118;
    static constexpr double pillHeight = 44;
    static constexpr double listWidth = 340;
    static constexpr double emptyListHeight = 130;
    static constexpr double heightPerNote = 72;
    static constexpr double listFixedHeight = 66;
    static constexpr double maximumListHeight = 480;
    static constexpr double margin = 8;
    static constexpr double defaultInset = 32;
    static inline const QRectF noScreenArea{0, 0, 1200, 800};

    // Moved inside V less the margins; when it does not fit, the right (or top) bound wins.
    static QRectF clamped(const QRectF& frame, const QRectF& visible);
    static QPointF defaultOrigin(const QRectF& visible);
    // The stored [x, y] when it is a list of exactly two finite numbers.
    static std::optional<QPointF> parseStoredOrigin(const QVariant& stored);
    static QPointF restoredOrigin(const QVariant& stored, const QRectF& visible);
    static double listHeight(qsizetype noteCount);
    static QRectF listFrame(const QRectF& pillFrame, qsizetype noteCount, const QRectF& visible);
    static QRectF collapseFrame(const QRectF& listFrame);
};

} // namespace norvexa
