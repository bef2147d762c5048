#pragma once

#include "reading/Models.h"

#include <QWidget>

#include <functional>

namespace norvexa {

namespace ui {
class ElidedLabel;
}

// The card of one note in the list: its selected text on one line, its
// explanation (or translation) on up to two, and the follow-up badge.
class NoteStickerRow : public QWidget {
    Q_OBJECT
public:
    NoteStickerRow(const ReadingNote& note, std::function<void()> action, QWidget* parent = nullptr);

    const ReadingNote& note() const { return note_; }
    bool isHovering() const { return hovering_; }
    // The second line: the explanation, or the translation when it is empty.
    static QString detailText(const ReadingNote& note);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ReadingNote note_;
    std::function<void()> action_;
    bool hovering_ = false;
    bool pressed_ = false;
};

} // namespace norvexa
