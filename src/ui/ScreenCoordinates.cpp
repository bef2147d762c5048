#include "ui/ScreenCoordinates.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace norvexa::ui {

namespace {
ScreenInfo infoOf(const QScreen* screen, const ScreenCoordinates& coords) {
    return {coords.fromQt(QRectF(screen->geometry())), coords.fromQt(QRectF(screen->availableGeometry())), 0};
}
} // namespace

ScreenCoordinates ScreenCoordinates::current() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return ScreenCoordinates(600);
    const QRect g = primary->geometry();
    return ScreenCoordinates(double(g.y()) + g.height());
}

QList<ScreenInfo> ScreenCoordinates::screens() {
    const ScreenCoordinates coords = current();
    QList<ScreenInfo> result;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        result.append(infoOf(primary, coords));
    for (const QScreen* s : QGuiApplication::screens())
        if (s != primary)
            result.append(infoOf(s, coords));
    return result;
}

std::optional<ScreenInfo> ScreenCoordinates::mainScreen() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return std::nullopt;
    return infoOf(primary, current());
}

QPointF ScreenCoordinates::pointerLocation() {
    // Pixel centres, so a pointer on a panel's last row or column is inside it.
    return current().fromQt(QPointF(QCursor::pos()) + QPointF(0.5, 0.5));
}

} // namespace norvexa::ui
