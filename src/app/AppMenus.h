#pragma once

#include <functional>

class QMenu;
class QMenuBar;
class QWidget;

namespace norvexa {

// The status item's menu and the main menu. Their update entries go to
// UpdaterManager::shared(); the Edit entries go to the focused text field.
// The menus are English only.
class AppMenus {
public:
    struct Handlers {
        std::function<void()> quit;
        std::function<void()> hide;
    };

    AppMenus() = delete;

    // "norvexa is running" (disabled), "Check for Updates…", "Quit norvexa".
    static QMenu* buildStatusMenu(const Handlers& handlers, QWidget* parent = nullptr);

    // A parentless menu bar (a global menu where the desktop has one): the
    // application menu and the Edit menu. The caller owns it.
    static QMenuBar* buildMainMenuBar(const Handlers& handlers);

    // Sends one standard edit command (undo, redo, cut, copy, paste, selectAll)
    // to the focused widget; false when it has no such command.
    static bool sendEditCommand(const char* command);

    // Hides the application's ordinary windows; the floating panels (tool
    // windows) are left alone, so an open island keeps its close rules.
    static void hideApplicationWindows();
};

} // namespace norvexa
