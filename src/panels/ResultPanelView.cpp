#include "panels/ResultPanelView.h"

#include "app/BuiltInTexts.h"
#include "app/TextRules.h"
#include "panels/FollowUpTextField.h"
#include "panels/IslandGeometry.h"
#include "panels/IslandStyle.h"
#include "ui/ElidedLabel.h"
#include "ui/RoundedShape.h"
#include "ui/UiFonts.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace norvexa {

namespace {
constexpr qreal cornerRadius = 22;
constexpr qreal fieldCornerRadius = 8;

// Plain text: model output is shown as typed, never as markup.
ui::ElidedLabel* makeLabel(const QString& text, const QFont& font, const QColor& color, const char* role,
                           int maxLines = 0) {
    auto* label = new ui::ElidedLabel(text, font, color, maxLines);
    label->setObjectName(QString::fromLatin1(role));
    return label;
}
} // namespace

ResultPanelView::ResultPanelView(const IslandContent& content, const std::optional<ReadingContext>&,
                                 double topInset, bool english, Callbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , callbacks_(std::move(callbacks)) {
    setFixedWidth(int(IslandGeometry::width));
    resize(int(IslandGeometry::width), 120);
    setAttribute(Qt::WA_TranslucentBackground);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(outerMargin, int(topInset + IslandGeometry::contentGap), outerMargin, 16);
    outer->setSpacing(10);

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("body"));
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    // Header: the star and the headline, on one baseline.
    const QFont glyphFont = ui::uiFont(13, ui::semibold);
    const QFont headlineFont = ui::uiFont(15, ui::semibold);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->setContentsMargins(0, 0, 0, 0);
    ui::ElidedLabel* glyph =
        makeLabel(texts::islandGlyph.forEnglish(english), glyphFont, IslandStyle::accent(), "glyph", 1);
    glyph->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    glyph->setFixedWidth(QFontMetrics(glyphFont).horizontalAdvance(glyph->text()) + 1);
    glyph->setContentsMargins(
        0, std::max(0, QFontMetrics(headlineFont).ascent() - QFontMetrics(glyphFont).ascent()), 0, 0);
    const QString headlineText =
        content.kind == IslandContent::Kind::loading ? content.loadingText : content.result.explanation;
    ui::ElidedLabel* headline = makeLabel(headlineText, headlineFont, IslandStyle::primaryText(), "headline");
    headline->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    header->addWidget(glyph, 0, Qt::AlignTop);
    header->addWidget(headline, 1, Qt::AlignTop);
    rows->addLayout(header);

    const QString thinking = texts::islandThinking.forEnglish(english);
    if (content.kind == IslandContent::Kind::loading) {
        addRow(rows, thinking, ui::uiFont(13), IslandStyle::liveAccent(), "thinking", 8);
    } else {
        const QString translation = text::trimmed(content.result.translation);
        if (!translation.isEmpty())
            addRow(rows, translation, ui::uiFont(13), IslandStyle::secondaryText(), "translation", 8);
    }
    if (content.kind == IslandContent::Kind::result) {
        const QString prefix = texts::islandQuestionPrefix.forEnglish(english);
        for (const ThreadItem& item : content.thread) {
            addRow(rows, prefix + item.question, ui::uiFont(12, ui::medium), IslandStyle::secondaryText(),
                   "question", 16);
            if (item.answer)
                addRow(rows, *item.answer, ui::uiFont(14), IslandStyle::primaryText(), "answer", 8);
            else
                addRow(rows, thinking, ui::uiFont(13), IslandStyle::liveAccent(), "thinking", 8);
        }
    }
    rows->addStretch(1);

    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroller overlays the text instead of narrowing it (rewrapping every row).
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->setAttribute(Qt::WA_TranslucentBackground);
    scroll_->viewport()->setAutoFillBackground(false);
    overlayScroller_ = new QScrollBar(Qt::Vertical, scroll_);
    overlayScroller_->setObjectName(QStringLiteral("overlayScroller"));
    overlayScroller_->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:6px;background:transparent;margin:0;}"
        "QScrollBar::handle:vertical{background:rgba(255,255,255,90);border-radius:3px;min-height:24px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}"));
    overlayScroller_->hide();
    QScrollBar* inner = scroll_->verticalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, overlayScroller_, [this](int min, int max) {
        overlayScroller_->setRange(min, max);
        overlayScroller_->setPageStep(scroll_->verticalScrollBar()->pageStep());
        overlayScroller_->setVisible(max > min);
    });
    connect(inner, &QScrollBar::valueChanged, overlayScroller_, &QScrollBar::setValue);
    connect(overlayScroller_, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    scroll_->installEventFilter(this);
    scroll_->setWidget(body);
    body->setAutoFillBackground(false); // setWidget turned it on
    // As tall as the body, but never more than the scroll limit.
    int bodyHeight = body->layout()->totalHeightForWidth(bodyWidth);
    if (bodyHeight < 0)
        bodyHeight = body->layout()->totalSizeHint().height();
    scroll_->setFixedHeight(std::min(bodyHeight, int(IslandGeometry::scrollLimit)));
    outer->addWidget(scroll_);

    if (content.kind == IslandContent::Kind::result) {
        followUpContainer_ = new QWidget;
        followUpContainer_->setObjectName(QStringLiteral("followUpBox"));
        followUpContainer_->setAttribute(Qt::WA_TranslucentBackground);
        auto* box = new QHBoxLayout(followUpContainer_);
        box->setContentsMargins(10, 6, 10, 6);
        field_ = new FollowUpTextField;
        field_->setObjectName(QStringLiteral("followUpField"));
        field_->setFrame(false);
        field_->setFont(ui::uiFont(13));
        QPalette p = field_->palette();
        p.setColor(QPalette::Base, Qt::transparent);
        p.setColor(QPalette::Text, IslandStyle::primaryText());
        p.setColor(QPalette::PlaceholderText, IslandStyle::tertiaryText());
        p.setColor(QPalette::Highlight, QColor::fromRgbF(1, 1, 1, 0.25));
        p.setColor(QPalette::HighlightedText, IslandStyle::primaryText());
        field_->setPalette(p);
        field_->setAttribute(Qt::WA_MacShowFocusRect, false);
        field_->setPlaceholderText(texts::islandFieldPlaceholder.forEnglish(english));
        box->addWidget(field_);
        outer->addWidget(followUpContainer_);

        // The field holds the view weakly: it is a child and dies with it.
        field_->onFocus = [this] {
            if (callbacks_.onFieldFocus)
                callbacks_.onFieldFocus();
        };
        field_->onPressForKeyboard = [this] {
            if (callbacks_.onFieldPress)
                callbacks_.onFieldPress();
        };
        field_->onCancel = [this] {
            if (callbacks_.onClose)
                callbacks_.onClose();
        };
        connect(field_, &QLineEdit::returnPressed, this, &ResultPanelView::submitFromField);
    }
    // Height the 96-point minimum adds goes below the content, which stays 14 points under the inset.
    outer->addStretch(1);
}

ui::ElidedLabel* ResultPanelView::addRow(QVBoxLayout* layout, const QString& text, const QFont& font,
                                         const QColor& color, const char* role, int spacingBefore) {
    layout->addSpacing(spacingBefore);
    ui::ElidedLabel* label = makeLabel(text, font, color, role);
    layout->addWidget(label);
    return label;
}

bool ResultPanelView::hasPendingFollowUpText() const {
    // Text still being composed in an input method counts: it is what the field shows.
    return field_ && !(text::isBlank(field_->text()) && text::isBlank(field_->composingText()));
}

void ResultPanelView::scrollToBottom() {
    QTimer::singleShot(0, this, [this] {
        if (!scroll_ || !scroll_->widget())
            return;
        QScrollBar* bar = scroll_->verticalScrollBar();
        bar->setValue(bar->maximum());
    });
}

void ResultPanelView::focusFollowUpField() {
    QTimer::singleShot(0, this, [this] {
        if (field_ && window() != this)
            field_->setFocus(Qt::OtherFocusReason);
    });
}

int ResultPanelView::fittingHeight() const {
    layout()->activate();
    return layout()->totalSizeHint().height();
}

bool ResultPanelView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_ && event->type() == QEvent::Resize && overlayScroller_)
        overlayScroller_->setGeometry(scroll_->width() - 6, 0, 6, scroll_->height());
    return QWidget::eventFilter(watched, event);
}

void ResultPanelView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (callbacks_.onClose)
            callbacks_.onClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ResultPanelView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ui::roundedShape(QRectF(rect()), cornerRadius, false), IslandStyle::background());
    if (followUpContainer_) {
        QPainterPath box;
        box.addRoundedRect(QRectF(followUpContainer_->geometry()), fieldCornerRadius, fieldCornerRadius);
        painter.fillPath(box, IslandStyle::fieldBackground());
    }
}

void ResultPanelView::submitFromField() {
    if (!field_)
        return;
    const QString question = text::trimmed(field_->text());
    field_->clear();
    if (!question.isEmpty() && callbacks_.onSubmitFollowUp)
        callbacks_.onSubmitFollowUp(question);
}

} // namespace norvexa
