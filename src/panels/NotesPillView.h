#pragma once

#include <QWidget>

class QPropertyAnimation;
class QSequentialAnimationGroup;

namespace norvexa {

class NotesPillModel;

// The folded pill: a dot and "Notes N" on a dark capsule, lighter while the
// pointer is over it, with a pulsing blue outline while highlighted.
class NotesPillView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal outlineOpacity READ outlineOpacity WRITE setOutlineOpacity)
public:
    explicit NotesPillView(NotesPillModel& model, QWidget* parent = nullptr);

    QString labelText() const;
    qreal outlineOpacity() const { return outlineOpacity_; }
    void setOutlineOpacity(qreal opacity);
    bool isPulsing() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updatePulse();

    NotesPillModel& model_;
    bool pulse_ = false;
    qreal outlineOpacity_ = 0;
    QSequentialAnimationGroup* pulseAnimation_ = nullptr;
};

} // namespace norvexa
