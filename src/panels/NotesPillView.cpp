#include "panels/NotesPillView.h"

#include "panels/NotesPillModel.h"
#include "panels/NotesPillTexts.h"
#include "ui/PanelEasing.h"
#include "ui/UiFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

namespace norvexa {

namespace {
constexpr qreal radius = 22;
constexpr qreal dot = 7;
constexpr qreal spacing = 8;
constexpr int pulseHalfPeriodMs = 600;

QColor grey(double white) {
    return QColor::fromRgbF(white, white, white, 1);
}
} // namespace

NotesPillView::NotesPillView(NotesPillModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model) {
    setObjectName(QStringLiteral("pillView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&model_, &NotesPillModel::countChanged, this, qOverload<>(&QWidget::update));
    connect(&model_, &NotesPillModel::pillHoveredChanged, this, qOverload<>(&QWidget::update));
    connect(&model_, &NotesPillModel::highlightedChanged, this, &NotesPillView::updatePulse);
    // The label is painted: screen readers get it as the pill's name.
    const auto nameFromLabel = [this] { setAccessibleName(labelText()); };
    nameFromLabel();
    connect(&model_, &NotesPillModel::countChanged, this, nameFromLabel);

    // Ease in and out between 0.25 and 1, forever, while highlighted.
    pulseAnimation_ = new QSequentialAnimationGroup(this);
    for (const auto& [from, to] : {std::pair{0.25, 1.0}, std::pair{1.0, 0.25}}) {
        auto* half = new QPropertyAnimation(this, "outlineOpacity", pulseAnimation_);
        half->setStartValue(from);
        half->setEndValue(to);
        half->setDuration(pulseHalfPeriodMs);
        half->setEasingCurve(ui::easeInEaseOut());
        pulseAnimation_->addAnimation(half);
    }
    pulseAnimation_->setLoopCount(-1);
}

QString NotesPillView::labelText() const {
    return NotesPillTexts::pillLabel(model_.count());
}

void NotesPillView::setOutlineOpacity(qreal opacity) {
    outlineOpacity_ = opacity;
    update();
}

bool NotesPillView::isPulsing() const {
    return pulseAnimation_->state() == QAbstractAnimation::Running;
}

void NotesPillView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    pulse_ = true;
    updatePulse();
}

void NotesPillView::updatePulse() {
    if (model_.highlighted() && pulse_) {
        if (pulseAnimation_->state() != QAbstractAnimation::Running)
            pulseAnimation_->start();
    } else {
        pulseAnimation_->stop();
        setOutlineOpacity(model_.highlighted() ? 0.25 : 0);
    }
    update();
}

void NotesPillView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, std::min(radius, bounds.height() / 2),
                           std::min(radius, bounds.height() / 2));
    painter.fillPath(capsule, grey(model_.pillHovered() ? 0.17 : 0.055));

    const QFont font = ui::uiFont(13, ui::medium);
    const QFontMetricsF metrics(font);
    const QString label = labelText();
    const qreal width = dot + spacing + metrics.horizontalAdvance(label);
    const qreal x = bounds.center().x() - width / 2;
    const qreal cy = bounds.center().y();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0.85, 0.85, 0.85, 1));
    painter.drawEllipse(QRectF(x, cy - dot / 2, dot, dot));
    painter.setFont(font);
    painter.setPen(grey(0.96));
    painter.drawText(QPointF(x + dot + spacing, cy + (metrics.ascent() - metrics.descent()) / 2), label);

    if (model_.highlighted() && outlineOpacity_ > 0) {
        // Stroked inside the border: inset by half the line width.
        constexpr qreal line = 2.5;
        const QRectF inner = bounds.adjusted(line / 2, line / 2, -line / 2, -line / 2);
        const qreal r = std::min(radius - line / 2, inner.height() / 2);
        QColor blue = QColor::fromRgbF(0.18, 0.42, 1.0, 1);
        blue.setAlphaF(float(outlineOpacity_));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(blue, line));
        painter.drawRoundedRect(inner, r, r);
    }
}

} // namespace norvexa
