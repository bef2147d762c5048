#include "ui/FloatingPanel.h"

#include "ui/RoundedShape.h"
#include "ui/ScreenCoordinates.h"

#include <QGuiApplication>
#include <QMoveEvent>
#include <QRegion>

namespace norvexa::ui {

namespace {
bool onWindowSystem() {
    static const bool real = QGuiApplication::platformName() != QLatin1String("offscreen") &&
                             QGuiApplication::platformName() != QLatin1String("minimal");
    return real;
}
} // namespace

FloatingPanel::FloatingPanel(Level level, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
    , level_(level) {
    // Without WindowDoesNotAcceptFocus some window managers focus a new panel.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void FloatingPanel::setContentView(QWidget* view) {
    if (content_ == view)
        return;
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    content_ = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect());
        view->show();
    }
}

void FloatingPanel::setCornerShape(RoundedCorners corners, qreal radius) {
    corners_ = corners;
    radius_ = radius;
    updateMask();
}

QRectF FloatingPanel::systemFrame() const {
    return ScreenCoordinates::current().fromQt(QRectF(geometry()));
}

void FloatingPanel::setSystemFrame(const QRectF& frame) {
    setGeometry(ScreenCoordinates::current().toQt(frame).toRect());
}

void FloatingPanel::orderFrontRegardless() {
    show();
    if (onWindowSystem())
        raise();
}

void FloatingPanel::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (event->pos() != event->oldPos())
        Q_EMIT moved();
}

void FloatingPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (content_)
        content_->setGeometry(rect());
    updateMask();
}

void FloatingPanel::updateMask() {
    if (!onWindowSystem())
        return; // offscreen rendering has no window shapes
    if (radius_ <= 0 || width() <= 0 || height() <= 0) {
        clearMask();
        return;
    }
    const QPainterPath path = roundedShape(QRectF(rect()), radius_, corners_ == RoundedCorners::all);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

} // namespace norvexa::ui
