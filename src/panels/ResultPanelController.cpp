#include "panels/ResultPanelController.h"

#include "app/BuiltInTexts.h"
#include "app/TextRules.h"
#include "panels/FollowUpTextField.h"
#include "panels/IslandGeometry.h"
#include "panels/KeyablePanel.h"
#include "panels/ResultPanelView.h"
#include "ui/ScreenCoordinates.h"

#include <QGuiApplication>
#include <QTimer>

namespace norvexa {

using platform::EventType;

ResultPanelController::ResultPanelController(platform::EventMonitors& monitors, UserPreferences preferences,
                                             QObject* parent)
    : QObject(parent)
    , monitors_(monitors)
    , preferences_(std::move(preferences))
    , pointerLocation_([] { return ui::ScreenCoordinates::pointerLocation(); }) {}

ResultPanelController::~ResultPanelController() {
    removeDismissalMonitors();
    delete panel_.data();
}

void ResultPanelController::showLoading(const QString& sourceText,
                                        const std::optional<ReadingContext>& context) {
    present(IslandContent::loading(sourceText), context, {});
}

void ResultPanelController::showResult(const ExplanationResult& result,
                                       const std::optional<QString>& sourceText,
                                       const std::optional<ReadingContext>& context,
                                       const QList<FollowUpExchange>& followUps, DismissHandler onDismiss) {
    baseResult_ = result;
    baseSourceText_ = sourceText;
    thread_.clear();
    for (const FollowUpExchange& exchange : followUps)
        thread_.append({exchange.question, exchange.answer});
    present(currentResultContent(), context, std::move(onDismiss));
}

void ResultPanelController::showDemo(const ExplanationResult& result) {
    present(IslandContent::demo(result), std::nullopt, {});
}

void ResultPanelController::showError(const QString& message) {
    baseResult_ = ExplanationResult{message, texts::islandErrorHeadline.english.toString()};
    baseSourceText_.reset();
    thread_.clear();
    present(currentResultContent(), std::nullopt, [] {});
}

void ResultPanelController::showFollowUpThinking(const QString& question) {
    if (!baseResult_)
        return;
    thread_.append({question, std::nullopt});
    swapContent(currentResultContent());
    if (panelView_) {
        panelView_->scrollToBottom();
        panelView_->focusFollowUpField();
    }
}

void ResultPanelController::showFollowUpAnswer(const QString& answer) {
    if (!baseResult_ || thread_.isEmpty())
        return;
    thread_.last().answer = answer;
    swapContent(currentResultContent());
    if (panelView_) {
        panelView_->scrollToBottom();
        panelView_->focusFollowUpField();
    }
}

void ResultPanelController::dismiss() {
    if (!panel_)
        return;
    removeDismissalMonitors();
    KeyablePanel* closing = panel_;
    panel_ = nullptr;
    panelView_ = nullptr;
    closing->hide();
    // Later: the close may come from one of the panel's own event handlers.
    closing->deleteLater();
    DismissHandler callback = std::exchange(onDismiss_, nullptr);
    if (callback)
        callback();
}

IslandContent ResultPanelController::currentResultContent() const {
    return IslandContent::makeResult(baseResult_.value_or(ExplanationResult{}), baseSourceText_, thread_);
}

ResultPanelView* ResultPanelController::makeView(const IslandContent& content,
                                                 const std::optional<ReadingContext>& context,
                                                 double topInset) {
    const QPointer<ResultPanelController> self(this);
    ResultPanelView::Callbacks callbacks;
    callbacks.onClose = [self] {
        if (self)
            self->dismiss();
    };
    callbacks.onSubmitFollowUp = [self](const QString& question) {
        if (self && self->onFollowUp_ && !question.isEmpty())
            self->onFollowUp_(question);
    };
    callbacks.onFieldFocus = [self] {
        if (self)
            self->followUpFieldDidFocus();
    };
    callbacks.onFieldPress = [self] {
        if (self)
            self->fieldWantsKeyboard();
    };
    const bool english = usesEnglishInterface(preferences_.preferredOutputLanguage());
    return new ResultPanelView(content, context, topInset, english, std::move(callbacks));
}

void ResultPanelController::present(const IslandContent& content,
                                    const std::optional<ReadingContext>& context, DismissHandler onDismiss) {
    dismiss();
    onDismiss_ = std::move(onDismiss);
    const auto screen = IslandGeometry::activeScreen(ui::ScreenCoordinates::screens(),
                                                     ui::ScreenCoordinates::mainScreen(), pointerLocation_());
    ResultPanelView* view = makeView(content, context, IslandGeometry::topInset(screen));
    panelView_ = view;
    const double height = IslandGeometry::height(view->fittingHeight());

    auto* panel = new KeyablePanel;
    panel->setObjectName(QStringLiteral("island"));
    panel->setCornerShape(ui::FloatingPanel::RoundedCorners::bottom, 22);
    panel->setSystemFrame(IslandGeometry::frame(screen, height));
    panel->setContentView(view);
    panel->orderFrontRegardless();
    panel_ = panel;
    installDismissalMonitors();
}

void ResultPanelController::swapContent(const IslandContent& content) {
    if (!panel_)
        return;
    const QRectF oldFrame = panel_->systemFrame();
    const auto pointer = pointerLocation_();
    // The panel's own screen: the one holding its centre.
    const auto screens = ui::ScreenCoordinates::screens();
    const auto screen = IslandGeometry::activeScreen(
        screens, IslandGeometry::activeScreen(screens, ui::ScreenCoordinates::mainScreen(), pointer),
        oldFrame.center());

    // Text being typed survives the rebuild, with its cursor.
    QString typed;
    int cursor = 0;
    bool fieldHadFocus = false;
    if (panelView_ && panelView_->followUpField()) {
        typed = panelView_->followUpField()->text();
        cursor = panelView_->followUpField()->cursorPosition();
        fieldHadFocus = panelView_->followUpField()->hasFocus();
    }

    ResultPanelView* view = makeView(content, std::nullopt, IslandGeometry::topInset(screen));
    if (FollowUpTextField* field = view->followUpField(); field && !typed.isEmpty()) {
        field->setText(typed);
        field->setCursorPosition(cursor);
    }
    panelView_ = view;
    const double height = IslandGeometry::height(view->fittingHeight());
    panel_->setContentView(view);
    panel_->setSystemFrame(IslandGeometry::regrown(oldFrame, height));
    if (fieldHadFocus && view->followUpField())
        view->followUpField()->setFocus(Qt::OtherFocusReason);
}

bool ResultPanelController::fieldHoldsText() const {
    return panelView_ && panelView_->hasPendingFollowUpText();
}

bool ResultPanelController::pointerIsOutsidePanel() const {
    return panel_ && !panel_->systemFrame().contains(pointerLocation_());
}

void ResultPanelController::installDismissalMonitors() {
    removeDismissalMonitors();
    const QPointer<ResultPanelController> self(this);
    localEventMonitor_ = monitors_.addLocalMonitor(
        EventType::leftMouseDown | EventType::rightMouseDown | EventType::keyDown | EventType::scrollWheel,
        [self](const platform::InputEvent& event) {
            if (!self)
                return false;
            switch (event.type) {
            case EventType::leftMouseDown:
            case EventType::rightMouseDown:
                if (!self->fieldHoldsText() && self->pointerIsOutsidePanel())
                    self->dismiss();
                return false;
            case EventType::keyDown:
                if (event.keyCode == platform::KeyCode::escape) {
                    self->dismiss();
                    return true;
                }
                return false;
            case EventType::scrollWheel:
                self->dismissIfPointerIsOutsidePanel();
                return false;
            default:
                return false;
            }
        });
    const auto later = [self](const platform::InputEvent&) {
        if (self)
            QMetaObject::invokeMethod(
                self.data(),
                [self] {
                    if (self)
                        self->dismissIfPointerIsOutsidePanel();
                },
                Qt::QueuedConnection);
    };
    for (const platform::EventMask mask :
         {EventType::leftMouseDown | EventType::rightMouseDown, platform::mask(EventType::scrollWheel)}) {
        if (const auto token = monitors_.addGlobalMonitor(mask, later))
            globalEventMonitors_.append(token);
    }
}

void ResultPanelController::removeDismissalMonitors() {
    if (localEventMonitor_) {
        monitors_.removeMonitor(localEventMonitor_);
        localEventMonitor_ = 0;
    }
    for (const auto token : std::exchange(globalEventMonitors_, {}))
        monitors_.removeMonitor(token);
}

void ResultPanelController::dismissIfPointerIsOutsidePanel() {
    if (!panel_ || fieldHoldsText())
        return;
    if (pointerIsOutsidePanel())
        dismiss();
}

void ResultPanelController::fieldWantsKeyboard() {
    if (panel_ && !panel_->acceptsFocus())
        panel_->makeKey();
}

void ResultPanelController::followUpFieldDidFocus() {
    if (!panel_ || QGuiApplication::applicationState() == Qt::ApplicationActive)
        return;
    panel_->makeKey();
    const QPointer<KeyablePanel> panel(panel_);
    QTimer::singleShot(0, this, [panel] {
        if (panel)
            panel->makeKey();
    });
}

} // namespace norvexa
