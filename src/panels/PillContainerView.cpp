#include "panels/PillContainerView.h"

#include <QMouseEvent>
#include <QWindow>

namespace norvexa {

PillContainerView::PillContainerView(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("pillContainer"));
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(false);
    applyMode();
}

void PillContainerView::setMode(Mode mode) {
    if (mode_ == mode)
        return;
    mode_ = mode;
    applyMode();
}

void PillContainerView::setHostedView(QWidget* view) {
    if (hosted_)
        hosted_->deleteLater();
    hosted_ = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect());
        view->show();
    }
    applyMode();
}

void PillContainerView::applyMode() {
    // Pill mode: nothing below the container answers the mouse.
    if (hosted_)
        hosted_->setAttribute(Qt::WA_TransparentForMouseEvents, mode_ == Mode::pill);
    // The cursor belongs to the widget, so nothing is left behind when it goes.
    if (mode_ == Mode::pill)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void PillContainerView::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (mode_ == Mode::pill && onHover)
        onHover(true);
}

void PillContainerView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (onHover)
        onHover(false);
}

void PillContainerView::mousePressEvent(QMouseEvent* event) {
    if (mode_ != Mode::pill || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    tracker_.press(event->scenePosition());
    manualMove_ = false;
    event->accept();
}

void PillContainerView::mouseMoveEvent(QMouseEvent* event) {
    if (mode_ != Mode::pill) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    if (manualMove_) {
        window()->move((event->globalPosition() - grabOffset_).toPoint());
        return;
    }
    if (!tracker_.move(event->scenePosition()))
        return;
    // The window manager moves the panel with the pointer; where it refuses,
    // the panel follows the pointer by hand.
    QWindow* handle = window()->windowHandle();
    if (!handle || !handle->startSystemMove()) {
        manualMove_ = true;
        grabOffset_ = event->globalPosition() - QPointF(window()->pos());
        window()->move((event->globalPosition() - grabOffset_).toPoint());
    }
}

void PillContainerView::mouseReleaseEvent(QMouseEvent* event) {
    if (mode_ != Mode::pill || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    manualMove_ = false;
    if (tracker_.release() && onClick)
        onClick();
}

void PillContainerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (hosted_)
        hosted_->setGeometry(rect());
}

} // namespace norvexa
