#pragma once

#include "panels/ClickDragTracker.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace norvexa {

// The pill panel's content. In pill mode it is one clickable, draggable
// button: it takes every mouse event inside it and the hosted views get none.
// In list mode the mouse goes to the hosted views (the cards).
class PillContainerView : public QWidget {
    Q_OBJECT
public:
    enum class Mode { pill, list };

    explicit PillContainerView(QWidget* parent = nullptr);

    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    // The view that fills the container (the pill's root view).
    void setHostedView(QWidget* view);
    QWidget* hostedView() const { return hosted_; }
    bool isDragging() const { return tracker_.isDragging(); }

    std::function<void()> onClick;
    std::function<void(bool)> onHover;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyMode();

    Mode mode_ = Mode::pill;
    QPointer<QWidget> hosted_;
    ClickDragTracker tracker_;
    // The manual move, where the window manager refuses a system move.
    bool manualMove_ = false;
    QPointF grabOffset_;
};

} // namespace norvexa
