#pragma once

#include <QColor>
#include <QWidget>

namespace norvexa::ui {

// A label that wraps its text on at most maxLines lines and ends the last one
// with an ellipsis when the text does not fit.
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
    QStringList linesFor(int width) const;

    QString text_;
    QColor color_;
    int maxLines_;
};

} // namespace norvexa::ui
