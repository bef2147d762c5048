#include "panels/KeyablePanel.h"

#include <QWindow>

namespace norvexa {

KeyablePanel::KeyablePanel(QWidget* parent)
    : ui::FloatingPanel(Level::status, parent) {}

void KeyablePanel::makeKey() {
    // Change the flag on the native window: QWidget::setWindowFlag would hide the panel.
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    else
        setWindowFlag(Qt::WindowDoesNotAcceptFocus, false);
    raise();
    activateWindow();
}

bool KeyablePanel::acceptsFocus() const {
    const QWindow* window = windowHandle();
    const Qt::WindowFlags flags = window ? window->flags() : windowFlags();
    return !(flags & Qt::WindowDoesNotAcceptFocus);
}

} // namespace norvexa
