#include "panels/NotesPillRoot.h"

#include "panels/NotesListView.h"
#include "panels/NotesPillModel.h"
#include "panels/NotesPillView.h"
#include "ui/PanelEasing.h"

#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace norvexa {

NotesPillRoot::NotesPillRoot(NotesPillModel& model, UserPreferences preferences,
                             std::function<void(const ReadingNote&)> onSelect, QWidget* parent)
    : QWidget(parent)
    , model_(model) {
    setObjectName(QStringLiteral("pillRoot"));
    setAttribute(Qt::WA_TranslucentBackground);
    list_ = new NotesListView(model, std::move(preferences), std::move(onSelect), this);
    pill_ = new NotesPillView(model, this);
    pillOpacity_ = new QGraphicsOpacityEffect(pill_);
    listOpacity_ = new QGraphicsOpacityEffect(list_);
    pill_->setGraphicsEffect(pillOpacity_);
    list_->setGraphicsEffect(listOpacity_);

    fade_ = new QParallelAnimationGroup(this);
    for (auto* effect : {pillOpacity_, listOpacity_}) {
        auto* animation = new QPropertyAnimation(effect, "opacity", fade_);
        animation->setDuration(ui::springDurationMs);
        animation->setEasingCurve(ui::viewStateSpring());
        fade_->addAnimation(animation);
    }
    connect(fade_, &QAbstractAnimation::finished, this, [this] {
        // The faded-out view leaves, so it neither paints nor takes the mouse.
        list_->setVisible(model_.expanded());
        pill_->setVisible(!model_.expanded());
    });
    connect(&model_, &NotesPillModel::expandedChanged, this, &NotesPillRoot::crossFade);

    const bool expanded = model_.expanded();
    pillOpacity_->setOpacity(expanded ? 0 : 1);
    listOpacity_->setOpacity(expanded ? 1 : 0);
    list_->setVisible(expanded);
    pill_->setVisible(!expanded);
}

bool NotesPillRoot::isFading() const {
    return fade_->state() == QAbstractAnimation::Running;
}

void NotesPillRoot::crossFade() {
    const bool expanded = model_.expanded();
    if (expanded)
        list_->rebuild(); // the empty message reads the output language each time the list is drawn
    fade_->stop();
    list_->show();
    pill_->show();
    auto* pillFade = static_cast<QPropertyAnimation*>(fade_->animationAt(0));
    auto* listFade = static_cast<QPropertyAnimation*>(fade_->animationAt(1));
    pillFade->setStartValue(pillOpacity_->opacity());
    pillFade->setEndValue(expanded ? 0.0 : 1.0);
    listFade->setStartValue(listOpacity_->opacity());
    listFade->setEndValue(expanded ? 1.0 : 0.0);
    fade_->start();
}

void NotesPillRoot::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    pill_->setGeometry(rect());
    list_->setGeometry(rect());
}

} // namespace norvexa
