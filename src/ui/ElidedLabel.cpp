#include "ui/ElidedLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace norvexa::ui {

ElidedLabel::ElidedLabel(const QString& text, const QFont& font, const QColor& color, int maxLines,
                         QWidget* parent)
    : QWidget(parent)
    , text_(text)
    , color_(color)
    , maxLines_(std::max(0, maxLines)) {
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The text is painted: screen readers get it as the label's name.
    setAccessibleName(text_);
}

const QStringList& ElidedLabel::linesFor(int width) const {
    for (int i = 0; i < 2; ++i)
        if (cachedWidth_[i] == width)
            return cachedLines_[i];
    const int slot = nextSlot_;
    nextSlot_ = 1 - nextSlot_;
    cachedWidth_[slot] = width;
    cachedLines_[slot] = breakLines(width);
    return cachedLines_[slot];
}

QStringList ElidedLabel::breakLines(int width) const {
    QStringList lines;
    if (width <= 0 || text_.isEmpty())
        return lines;
    QString shown = text_;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shown, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    const QFontMetricsF metrics(font());
    for (int i = 0; maxLines_ == 0 || i < maxLines_; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const bool last = maxLines_ != 0 && i == maxLines_ - 1;
        if (last && line.textStart() + line.textLength() < shown.size()) {
            QString rest = shown.mid(line.textStart());
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
        } else {
            QString part = shown.mid(line.textStart(), line.textLength());
            part.remove(QChar::LineSeparator);
            lines.append(part);
        }
    }
    layout.endLayout();
    return lines;
}

int ElidedLabel::heightForWidth(int width) const {
    const int lines = std::max<qsizetype>(1, linesFor(width).size());
    return contentsMargins().top() + QFontMetrics(font()).lineSpacing() * lines;
}

QSize ElidedLabel::sizeHint() const {
    // Cheap on purpose: layouts ask heightForWidth for the real height, and
    // shaping the whole text here would cost as much as laying it out again.
    const QFontMetrics metrics(font());
    const int width = metrics.averageCharWidth() * int(std::min<qsizetype>(text_.size(), 40));
    return {width, contentsMargins().top() + metrics.lineSpacing()};
}

QSize ElidedLabel::minimumSizeHint() const {
    return {0, contentsMargins().top() + QFontMetrics(font()).lineSpacing()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(color_);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    int y = contentsMargins().top() + metrics.ascent();
    for (const QString& line : linesFor(width())) {
        painter.drawText(0, y, line);
        y += metrics.lineSpacing();
    }
}

} // namespace norvexa::ui
