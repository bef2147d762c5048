#include "panels/NotesListView.h"

#include "panels/NoteStickerRow.h"
#include "panels/NotesPillModel.h"
#include "panels/NotesPillTexts.h"
#include "ui/UiFonts.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace norvexa {

namespace {
QColor grey(double white) {
    return QColor::fromRgbF(white, white, white, 1);
}

QLabel* makeLabel(const QString& text, const QFont& font, const QColor& color, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette p;
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    return label;
}
} // namespace

NotesListView::NotesListView(NotesPillModel& model, UserPreferences preferences,
                             std::function<void(const ReadingNote&)> onSelect, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , preferences_(std::move(preferences))
    , onSelect_(std::move(onSelect)) {
    setObjectName(QStringLiteral("listView"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    connect(&model_, &NotesPillModel::notesChanged, this, &NotesListView::rebuild);
    rebuild();
}

void NotesListView::rebuild() {
    if (content_) {
        // Later: a card's click may be what led here.
        content_->hide();
        layout_->removeWidget(content_);
        content_->deleteLater();
    }
    content_ = new QWidget;
    content_->setAttribute(Qt::WA_TranslucentBackground);
    auto* stack = new QVBoxLayout(content_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    QLabel* header = makeLabel(NotesPillTexts::listHeader(model_.notes().size()),
                               ui::uiFont(15, ui::semibold), grey(0.96), "listHeader");
    header->setContentsMargins(14, 12, 14, 0);
    stack->addWidget(header);

    if (model_.notes().isEmpty()) {
        QLabel* empty = makeLabel(NotesPillTexts::emptyList(preferences_.preferredOutputLanguage()),
                                  ui::uiFont(12), grey(0.62), "emptyMessage");
        empty->setWordWrap(true);
        empty->setContentsMargins(14, 0, 14, 14);
        stack->addWidget(empty);
        stack->addStretch(1);
    } else {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("listScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        scroll->viewport()->setAutoFillBackground(false);
        auto* cardsBox = new QWidget;
        auto* cards = new QVBoxLayout(cardsBox);
        cards->setContentsMargins(12, 0, 12, 12);
        cards->setSpacing(8);
        for (const ReadingNote& note : model_.notes()) {
            const auto select = onSelect_;
            cards->addWidget(new NoteStickerRow(note, [select, note] {
                if (select)
                    select(note);
            }));
        }
        cards->addStretch(1);
        scroll->setWidget(cardsBox);
        cardsBox->setAutoFillBackground(false);
        stack->addWidget(scroll, 1);
    }
    layout_->addWidget(content_);
}

QString NotesListView::headerText() const {
    const auto* header = content_->findChild<QLabel*>(QStringLiteral("listHeader"));
    return header ? header->text() : QString();
}

QString NotesListView::emptyMessage() const {
    const auto* empty = content_->findChild<QLabel*>(QStringLiteral("emptyMessage"));
    return empty ? empty->text() : QString();
}

QList<NoteStickerRow*> NotesListView::cards() const {
    return content_->findChildren<NoteStickerRow*>();
}

void NotesListView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), 22, 22);
    painter.fillPath(background, grey(0.055));
}

} // namespace norvexa
