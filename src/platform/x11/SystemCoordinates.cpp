#include "platform/x11/SystemCoordinates.h"

#include <QGuiApplication>
#include <QScreen>

namespace norvexa::platform::x11 {

QPointF systemLocation(QPointF qtGlobal) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return qtGlobal;
    const QRect g = primary->geometry();
    return {qtGlobal.x() - g.x(), qreal(g.y() + g.height()) - qtGlobal.y()};
}

} // namespace norvexa::platform::x11
