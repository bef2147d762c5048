#include "app/AppMenus.h"

#include "app/BuiltInTexts.h"
#include "app/UpdaterManager.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QWidget>

namespace norvexa {

namespace {
QString label(const BilingualText& text) {
    return text.english.toString();
}

void addUpdateEntry(QMenu* menu) {
    QAction* check = menu->addAction(label(texts::menuCheckForUpdates));
    QObject::connect(check, &QAction::triggered, check,
                     [check] { UpdaterManager::shared().checkForUpdates(check); });
}

QAction* addHandlerEntry(QMenu* menu, const BilingualText& text, const QKeySequence& keys,
                         const std::function<void()>& handler) {
    QAction* action = menu->addAction(label(text));
    action->setShortcut(keys);
    QObject::connect(action, &QAction::triggered, action, [handler] {
        if (handler)
            handler();
    });
    return action;
}

void addEditEntry(QMenu* menu, const BilingualText& text, const QKeySequence& keys, const char* command) {
    QAction* action = menu->addAction(label(text));
    action->setShortcut(keys);
    QObject::connect(action, &QAction::triggered, action, [command] { AppMenus::sendEditCommand(command); });
}
} // namespace

QMenu* AppMenus::buildStatusMenu(const Handlers& handlers, QWidget* parent) {
    auto* menu = new QMenu(parent);
    QAction* running = menu->addAction(label(texts::menuRunning));
    running->setEnabled(false);
    menu->addSeparator();
    addUpdateEntry(menu);
    menu->addSeparator();
    addHandlerEntry(menu, texts::menuQuit, QKeySequence(Qt::CTRL | Qt::Key_Q), handlers.quit);
    return menu;
}

QMenuBar* AppMenus::buildMainMenuBar(const Handlers& handlers) {
    auto* bar = new QMenuBar(nullptr);

    // Two untitled top-level items on the system's menu bar; a title-less menu
    // cannot be opened on an in-window bar, so the application menu is named.
    QMenu* app = bar->addMenu(QStringLiteral("norvexa"));
    addUpdateEntry(app);
    app->addSeparator();
    addHandlerEntry(app, texts::menuHide, QKeySequence(Qt::CTRL | Qt::Key_H), handlers.hide);
    app->addSeparator();
    addHandlerEntry(app, texts::menuQuit, QKeySequence(Qt::CTRL | Qt::Key_Q), handlers.quit);

    QMenu* edit = bar->addMenu(label(texts::menuEdit));
    addEditEntry(edit, texts::menuUndo, QKeySequence(Qt::CTRL | Qt::Key_Z), "undo");
    addEditEntry(edit, texts::menuRedo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "redo");
    edit->addSeparator();
    addEditEntry(edit, texts::menuCut, QKeySequence(Qt::CTRL | Qt::Key_X), "cut");
    addEditEntry(edit, texts::menuCopy, QKeySequence(Qt::CTRL | Qt::Key_C), "copy");
    addEditEntry(edit, texts::menuPaste, QKeySequence(Qt::CTRL | Qt::Key_V), "paste");
    addEditEntry(edit, texts::menuSelectAll, QKeySequence(Qt::CTRL | Qt::Key_A), "selectAll");
    return bar;
}

bool AppMenus::sendEditCommand(const char* command) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return false;
    const QByteArray signature = QByteArray(command) + "()";
    const int index = focused->metaObject()->indexOfSlot(signature.constData());
    if (index < 0)
        return false;
    return focused->metaObject()->method(index).invoke(focused, Qt::DirectConnection);
}

void AppMenus::hideApplicationWindows() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() != Qt::Tool && window->windowType() != Qt::Popup)
            window->hide();
    }
}

} // namespace norvexa
