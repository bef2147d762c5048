#pragma once

#include <QColor>
#include <QWidget>

namespace norvexa::ui {

// A plain-text label that wraps its text on at most maxLines lines (any
// number when maxLines is 0) and ends the last one with an ellipsis when the
// text does not fit. Its line breaks are kept per width, so the many layout
// passes of a rebuild shape each text once or twice, not on every pass.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    ElidedLabel(const QString& text, const QFont& font, const QColor& color, int maxLines,
                QWidget* parent = nullptr);

    QString text() const { return text_; }
    int maxLines() const { return maxLines_; }
    // The lines as drawn at the current width (the last one possibly elided).
    QStringList visibleLines() const { return linesFor(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QStringList& linesFor(int width) const;
    QStringList breakLines(int width) const;

    QString text_;
    QColor color_;
    int maxLines_;
    // The two widths asked for last (a layout pass and the final geometry).
    mutable int cachedWidth_[2] = {-1, -1};
    mutable QStringList cachedLines_[2];
    mutable int nextSlot_ = 0;
};

} // namespace norvexa::ui
