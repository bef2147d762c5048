#pragma once

#include <QRectF>
#include <QWidget>

namespace norvexa::ui {

// A borderless top-level panel that floats above normal windows and is shown
// without taking the input focus from the application the user works in.
// Its frame is set and read in the system's coordinates. It has no layout, so
// its content never limits the sizes an animation passes through.
class FloatingPanel : public QWidget {
    Q_OBJECT
public:
    // Stacking levels: status panels (the island) are raised above floating ones.
    enum class Level { floating = 3, status = 25 };
    enum class RoundedCorners { all, bottom };

    explicit FloatingPanel(Level level, QWidget* parent = nullptr);

    Level level() const { return level_; }
    // The view that fills the panel; the previous one is deleted later (it may
    // be running one of its own event handlers).
    void setContentView(QWidget* view);
    QWidget* contentView() const { return content_; }
    // The shape kept by a mask, so the corners stay round without a compositor.
    void setCornerShape(RoundedCorners corners, qreal radius);

    QRectF systemFrame() const;
    void setSystemFrame(const QRectF& frame);
    // Shown on top without becoming active.
    void orderFrontRegardless();

Q_SIGNALS:
    // The panel's position changed (not emitted for moves that keep it in place).
    void moved();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateMask();

    Level level_;
    QWidget* content_ = nullptr;
    RoundedCorners corners_ = RoundedCorners::all;
    qreal radius_ = 0;
};

} // namespace norvexa::ui
