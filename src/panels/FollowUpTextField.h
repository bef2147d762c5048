#pragma once

#include <QLineEdit>

#include <functional>

namespace norvexa {

// The island's one-line follow-up field. It reports when it takes the focus,
// when a press asks for the keyboard (the island does not accept the focus
// until then) and when Escape is typed in it.
class FollowUpTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit FollowUpTextField(QWidget* parent = nullptr);

    std::function<void()> onFocus;
    std::function<void()> onPressForKeyboard;
    std::function<void()> onCancel;

    // What an input method is composing in the field: shown, but not yet part of text().
    const QString& composingText() const { return composing_; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString composing_;
};

} // namespace norvexa
