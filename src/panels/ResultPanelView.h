#pragma once

#include "panels/IslandContent.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include <QScrollArea>
#include <QScrollBar>
class QVBoxLayout;

namespace norvexa {

namespace ui {
class ElidedLabel;
}
class FollowUpTextField;

// The view that fills the island: a dark sheet with round bottom corners, the
// headline with its star, the translation, the follow-up thread and, for
// result content, the follow-up field. A view never changes its content after
// it is built; the controller builds a new one for every change.
class ResultPanelView : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onClose;
        std::function<void(const QString&)> onSubmitFollowUp; // trimmed, non-empty
        std::function<void()> onFieldFocus;                   // the field took the focus
        std::function<void()> onFieldPress;                   // a press on the field wants the keyboard
    };

    static constexpr int outerMargin = 18;
    static constexpr int bodyWidth = 520 - 2 * outerMargin;

    ResultPanelView(const IslandContent& content, const std::optional<ReadingContext>& context,
                    double topInset, bool english, Callbacks callbacks, QWidget* parent = nullptr);

    // The field's text (with what an input method is composing), trimmed, is not empty.
    bool hasPendingFollowUpText() const;
    // Both run on a later turn of the event loop, after the rebuild is done.
    void scrollToBottom();
    void focusFollowUpField();

    // Absent for loading and demo content.
    FollowUpTextField* followUpField() const { return field_; }
    QScrollArea* scrollView() const { return scroll_; }
    // The height the island needs for this view (before the 96-point minimum).
    int fittingHeight() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ui::ElidedLabel* addRow(QVBoxLayout* layout, const QString& text, const QFont& font, const QColor& color,
                            const char* role, int spacingBefore);
    void submitFromField();

    Callbacks callbacks_;
    QWidget* followUpContainer_ = nullptr;
    FollowUpTextField* field_ = nullptr;
    QPointer<QScrollArea> scroll_;
    QScrollBar* overlayScroller_ = nullptr;
};

} // namespace norvexa
