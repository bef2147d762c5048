#include "panels/NoteStickerRow.h"

#include "panels/NotesPillTexts.h"
#include "ui/ElidedLabel.h"
#include "ui/UiFonts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace norvexa {

namespace {
QColor grey(double white, double alpha = 1) {
    return QColor::fromRgbF(white, white, white, alpha);
}
} // namespace

NoteStickerRow::NoteStickerRow(const ReadingNote& note, std::function<void()> action, QWidget* parent)
    : QWidget(parent)
    , note_(note)
    , action_(std::move(action)) {
    setObjectName(QStringLiteral("noteCard"));
    setAttribute(Qt::WA_Hover);
    // Set on the card itself, so a card that vanishes under the pointer takes its cursor with it.
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(3);
    auto* source = new ui::ElidedLabel(note.sourceText, ui::uiFont(13, ui::medium), grey(0.96), 1);
    source->setObjectName(QStringLiteral("cardSource"));
    layout->addWidget(source);
    auto* detail = new ui::ElidedLabel(detailText(note), ui::uiFont(11), grey(0.62), 2);
    detail->setObjectName(QStringLiteral("cardDetail"));
    layout->addWidget(detail);
    if (!note.followUps.isEmpty()) {
        auto* badge = new ui::ElidedLabel(NotesPillTexts::followUpBadge(note.followUps.size()),
                                          ui::uiFont(10, ui::medium), grey(0.45), 1);
        badge->setObjectName(QStringLiteral("cardBadge"));
        layout->addWidget(badge);
    }
}

QString NoteStickerRow::detailText(const ReadingNote& note) {
    return note.explanation.isEmpty() ? note.translation : note.explanation;
}

void NoteStickerRow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    hovering_ = true;
    update();
}

void NoteStickerRow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hovering_ = false;
    update();
}

void NoteStickerRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    event->accept();
}

void NoteStickerRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const bool click = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && action_)
        action_(); // may fold the list and replace this card: touch nothing after it
}

void NoteStickerRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(card, QColor::fromRgbF(1, 1, 1, hovering_ ? 0.2 : 0.12));
}

} // namespace norvexa
