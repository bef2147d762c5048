#include "panels/FollowUpTextField.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace norvexa {

FollowUpTextField::FollowUpTextField(QWidget* parent)
    : QLineEdit(parent) {}

void FollowUpTextField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (hasFocus() && onFocus)
        onFocus();
}

void FollowUpTextField::inputMethodEvent(QInputMethodEvent* event) {
    // Every event carries the whole composition; a commit carries none.
    composing_ = event->preeditString();
    QLineEdit::inputMethodEvent(event);
}

void FollowUpTextField::mousePressEvent(QMouseEvent* event) {
    // Ask first: the panel must accept the focus before the press can give it.
    if (onPressForKeyboard)
        onPressForKeyboard();
    QLineEdit::mousePressEvent(event);
}

void FollowUpTextField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && onCancel) {
        event->accept();
        onCancel();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace norvexa
