#include "panels/NotesEntranceController.h"

#include "panels/NotesPillRoot.h"
#include "panels/PillContainerView.h"
#include "panels/PillGeometry.h"
#include "ui/FloatingPanel.h"
#include "ui/PanelEasing.h"
#include "ui/ScreenCoordinates.h"

#include <QVariantAnimation>
#include <QVariantList>

namespace norvexa {

using platform::EventType;

namespace {
QRectF visibleArea() {
    const auto screen = ui::ScreenCoordinates::mainScreen();
    return screen ? screen->visibleFrame : PillGeometry::noScreenArea;
}
} // namespace

NotesEntranceController::NotesEntranceController(platform::EventMonitors& monitors,
                                                 std::shared_ptr<QSettings> defaults,
                                                 UserPreferences preferences, QObject* parent)
    : QObject(parent)
    , monitors_(monitors)
    , defaults_(std::move(defaults))
    , preferences_(std::move(preferences))
    , pointerLocation_([] { return ui::ScreenCoordinates::pointerLocation(); }) {}

NotesEntranceController::~NotesEntranceController() {
    removeCollapseMonitors();
    for (const auto token : std::exchange(cursorMonitors_, {}))
        monitors_.removeMonitor(token);
    if (frameAnimation_)
        frameAnimation_->stop();
    delete panel_.data();
}

void NotesEntranceController::show(int count, std::function<void()> onOpen) {
    onOpen_ = std::move(onOpen);
    model_.setCount(count);
    ensurePanel();
}

void NotesEntranceController::playOnboardingDemo(const ReadingNote&, std::function<void()> completion) {
    if (completion)
        completion();
}

void NotesEntranceController::collapse() {
    collapseList();
}

void NotesEntranceController::setHighlighted(bool highlighted) {
    model_.setHighlighted(highlighted);
}

void NotesEntranceController::showNotes(const QList<ReadingNote>& notes,
                                        std::function<void(const ReadingNote&)> onSelect) {
    onSelectNote_ = std::move(onSelect);
    ensurePanel();
    model_.setNotes(notes);
    expand();
}

bool NotesEntranceController::isAnimating() const {
    return frameAnimation_ && frameAnimation_->state() == QAbstractAnimation::Running;
}

void NotesEntranceController::ensurePanel() {
    if (panel_)
        return;
    const QPointF origin = restoredPillOrigin();
    auto* panel = new ui::FloatingPanel(ui::FloatingPanel::Level::floating);
    panel->setObjectName(QStringLiteral("notesPill"));
    panel->setCornerShape(ui::FloatingPanel::RoundedCorners::all, 22);

    const QPointer<NotesEntranceController> self(this);
    auto* container = new PillContainerView;
    container->onClick = [self] {
        if (self && self->onOpen_)
            self->onOpen_();
    };
    container->onHover = [self](bool inside) {
        if (self)
            self->model_.setPillHovered(inside);
    };
    auto* root = new NotesPillRoot(model_, preferences_, [self](const ReadingNote& note) {
        if (!self)
            return;
        self->collapseList();
        if (self && self->onSelectNote_)
            self->onSelectNote_(note);
    });
    container->setHostedView(root);
    container->setGeometry(0, 0, int(PillGeometry::pillWidth), int(PillGeometry::pillHeight));

    panel->setSystemFrame(QRectF(origin, QSizeF(PillGeometry::pillWidth, PillGeometry::pillHeight)));
    panel->setContentView(container);
    panel->orderFrontRegardless();
    panel_ = panel;
    container_ = container;
    root_ = root;
    observeMoves();
    installCursorWatcher();
}

void NotesEntranceController::expand() {
    if (!panel_ || model_.expanded())
        return;
    const QRectF target =
        PillGeometry::listFrame(panel_->systemFrame(), model_.notes().size(), visibleArea());
    container_->setMode(PillContainerView::Mode::list);
    model_.setExpanded(true);
    // Replaces a fold still running: its completion must not put the container back in pill mode.
    animateFrame(target, expandDurationMs, {});
    installCollapseMonitors();
}

void NotesEntranceController::collapseList() {
    if (!panel_ || !model_.expanded())
        return;
    removeCollapseMonitors();
    const QRectF target = PillGeometry::collapseFrame(panel_->systemFrame());
    model_.setExpanded(false);
    const QPointer<NotesEntranceController> self(this);
    animateFrame(target, collapseDurationMs, [self] {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                // Guarded: a list opened again meanwhile stays in list mode.
                if (self && self->container_ && !self->model_.expanded())
                    self->container_->setMode(PillContainerView::Mode::pill);
            },
            Qt::QueuedConnection);
    });
}

void NotesEntranceController::animateFrame(const QRectF& target, int durationMs,
                                           std::function<void()> completion) {
    if (frameAnimation_) {
        frameAnimation_->disconnect(this);
        frameAnimation_->stop();
        frameAnimation_->deleteLater();
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(panel_->systemFrame());
    animation->setEndValue(target);
    animation->setDuration(durationMs);
    animation->setEasingCurve(ui::easeInEaseOut());
    const QPointer<ui::FloatingPanel> panel(panel_);
    connect(animation, &QVariantAnimation::valueChanged, this, [panel](const QVariant& value) {
        if (panel)
            panel->setSystemFrame(value.toRectF());
    });
    connect(animation, &QAbstractAnimation::finished, this, [panel, target, completion] {
        if (panel)
            panel->setSystemFrame(target);
        if (completion)
            completion();
    });
    frameAnimation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void NotesEntranceController::installCollapseMonitors() {
    removeCollapseMonitors();
    const QPointer<NotesEntranceController> self(this);
    localEventMonitor_ = monitors_.addLocalMonitor(EventType::leftMouseDown | EventType::rightMouseDown |
                                                       EventType::keyDown | EventType::scrollWheel,
                                                   [self](const platform::InputEvent& event) {
                                                       if (!self)
                                                           return false;
                                                       if (event.type == EventType::keyDown) {
                                                           if (event.keyCode != platform::KeyCode::escape)
                                                               return false;
                                                           self->collapseList();
                                                           return true;
                                                       }
                                                       self->collapseIfPointerOutside();
                                                       return false;
                                                   });
    const auto onGlobal = [self](const platform::InputEvent&) {
        if (self)
            self->later(&NotesEntranceController::collapseIfPointerOutside);
    };
    for (const platform::EventMask mask :
         {EventType::leftMouseDown | EventType::rightMouseDown, platform::mask(EventType::scrollWheel)}) {
        if (const auto token = monitors_.addGlobalMonitor(mask, onGlobal))
            globalEventMonitors_.append(token);
    }
}

void NotesEntranceController::removeCollapseMonitors() {
    if (localEventMonitor_) {
        monitors_.removeMonitor(localEventMonitor_);
        localEventMonitor_ = 0;
    }
    for (const auto token : std::exchange(globalEventMonitors_, {}))
        monitors_.removeMonitor(token);
}

void NotesEntranceController::collapseIfPointerOutside() {
    if (panel_ && model_.expanded() && !panel_->systemFrame().contains(pointerLocation_()))
        collapseList();
}

void NotesEntranceController::observeMoves() {
    if (observingMoves_ || !panel_)
        return;
    observingMoves_ = true;
    connect(panel_, &ui::FloatingPanel::moved, this,
            [this] { later(&NotesEntranceController::savePillOrigin); });
}

void NotesEntranceController::savePillOrigin() {
    if (!panel_ || model_.expanded())
        return;
    const QRectF frame = panel_->systemFrame();
    defaults_->setValue(originKey, QVariantList{frame.x(), frame.y()});
    defaults_->sync();
}

QPointF NotesEntranceController::restoredPillOrigin() const {
    defaults_->sync();
    return PillGeometry::restoredOrigin(defaults_->value(originKey), visibleArea());
}

void NotesEntranceController::installCursorWatcher() {
    if (!cursorMonitors_.isEmpty())
        return;
    const QPointer<NotesEntranceController> self(this);
    if (const auto token = monitors_.addGlobalMonitor(
            platform::mask(EventType::mouseMoved), [self](const platform::InputEvent&) {
                if (self)
                    self->later(&NotesEntranceController::syncCursor);
            }))
        cursorMonitors_.append(token);
    if (const auto token = monitors_.addLocalMonitor(
            platform::mask(EventType::mouseMoved), [self](const platform::InputEvent&) {
                if (self)
                    self->later(&NotesEntranceController::syncCursor);
                return false;
            }))
        cursorMonitors_.append(token);
}

void NotesEntranceController::syncCursor() {
    if (!panel_)
        return;
    const bool inside = panel_->systemFrame().contains(pointerLocation_());
    if (!model_.expanded())
        model_.setPillHovered(inside);
    // The cursor is the panel's own, so it can never outlive the panel or stick elsewhere.
    if (inside && !cursorIsHand_) {
        panel_->setCursor(Qt::PointingHandCursor);
        cursorIsHand_ = true;
    } else if (!inside && cursorIsHand_) {
        panel_->setCursor(Qt::ArrowCursor);
        cursorIsHand_ = false;
    }
}

void NotesEntranceController::later(void (NotesEntranceController::*step)()) {
    const QPointer<NotesEntranceController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, step] {
            if (self)
                (self.data()->*step)();
        },
        Qt::QueuedConnection);
}

} // namespace norvexa
