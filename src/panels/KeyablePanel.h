#pragma once

#include "ui/FloatingPanel.h"

namespace norvexa {

// The island's panel: shown without taking the focus, it can still become the
// active window once its follow-up field is clicked.
class KeyablePanel : public ui::FloatingPanel {
    Q_OBJECT
public:
    explicit KeyablePanel(QWidget* parent = nullptr);

    // Accepts the focus from now on and asks to become the active window.
    void makeKey();
    bool acceptsFocus() const;
};

} // namespace norvexa
