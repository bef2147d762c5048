#pragma once

#include "app/UserPreferences.h"
#include "panels/IslandContent.h"
#include "panels/KeyablePanel.h"
#include "panels/ResultPanelView.h"
#include "platform/EventMonitors.h"
#include "reading/Protocols.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace norvexa {

// Shows explanations in the island: a 520-point-wide borderless panel hanging
// from the top edge of the screen under the pointer, above normal windows,
// never taking the focus by being shown. It keeps the follow-up thread,
// rebuilds the view when the thread changes (growing the panel downward in
// place) and closes on Escape, on a click or scroll outside it, or on request,
// running the island's close callback exactly once.
class ResultPanelController : public QObject, public ResultPanelControlling {
    Q_OBJECT
public:
    ResultPanelController(platform::EventMonitors& monitors, UserPreferences preferences,
                          QObject* parent = nullptr);
    ~ResultPanelController() override;

    bool isVisible() const override { return !panel_.isNull(); }
    void setOnFollowUp(FollowUpHandler handler) override { onFollowUp_ = std::move(handler); }
    void showLoading(const QString& sourceText, const std::optional<ReadingContext>& context) override;
    void showResult(const ExplanationResult& result, const std::optional<QString>& sourceText,
                    const std::optional<ReadingContext>& context, const QList<FollowUpExchange>& followUps,
                    DismissHandler onDismiss) override;
    void showDemo(const ExplanationResult& result) override;
    void showError(const QString& message) override;
    void showFollowUpThinking(const QString& question) override;
    void showFollowUpAnswer(const QString& answer) override;
    void dismiss() override;

    // For tests and the developer preview.
    KeyablePanel* panel() const { return panel_; }
    ResultPanelView* panelView() const { return panelView_; }
    const QList<ThreadItem>& thread() const { return thread_; }
    // Where the pointer is, in the system's coordinates (the real pointer unless replaced).
    void setPointerLocator(std::function<QPointF()> locator) { pointerLocation_ = std::move(locator); }

private:
    void present(const IslandContent& content, const std::optional<ReadingContext>& context,
                 DismissHandler onDismiss);
    void swapContent(const IslandContent& content);
    ResultPanelView* makeView(const IslandContent& content, const std::optional<ReadingContext>& context,
                              double topInset);
    IslandContent currentResultContent() const;
    void installDismissalMonitors();
    void removeDismissalMonitors();
    void dismissIfPointerIsOutsidePanel();
    bool fieldHoldsText() const;
    bool pointerIsOutsidePanel() const;
    void fieldWantsKeyboard();
    void followUpFieldDidFocus();

    platform::EventMonitors& monitors_;
    UserPreferences preferences_;
    QPointer<KeyablePanel> panel_;
    QPointer<ResultPanelView> panelView_;
    DismissHandler onDismiss_;
    platform::EventMonitors::Token localEventMonitor_ = 0;
    QList<platform::EventMonitors::Token> globalEventMonitors_;
    FollowUpHandler onFollowUp_;
    std::optional<ExplanationResult> baseResult_;
    std::optional<QString> baseSourceText_;
    QList<ThreadItem> thread_;
    std::function<QPointF()> pointerLocation_;
};

} // namespace norvexa
