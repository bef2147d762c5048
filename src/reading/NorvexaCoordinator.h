#pragma once

#include "reading/Models.h"
#include "reading/Protocols.h"
#include "reading/TriggerManager.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

namespace norvexa {

class UserPreferences;

namespace platform {
class AccessibilityTrust;
class EventMonitors;
class Workspace;
} // namespace platform

// Drives one explanation from the double tap to the saved note: reads the
// selection and its context, shows the island, asks the explanation service,
// keeps the island's follow-up conversation, saves or updates the note when the
// island closes, reopens notes from the pill's list and keeps the pill's count.
// Every collaborator is reached through its interface and must outlive this.
class NorvexaCoordinator : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        SelectionReading& selectionReader;
        ContextTracking& contextTracker;
        AIExplaining& aiService;
        NotesStoring& notesStore;
        ResultPanelControlling& resultPanelController;
        NotesEntranceControlling& notesEntranceController;
        const UserPreferences& userPreferences;
        platform::EventMonitors& eventMonitors;
        platform::AccessibilityTrust& accessibilityTrust;
        platform::Workspace& workspace;
    };

    explicit NorvexaCoordinator(Collaborators collaborators, TriggerManager::Clock triggerClock = {},
                                QObject* parent = nullptr);
    ~NorvexaCoordinator() override;

    // Once after construction: observes activations, hands the island its
    // follow-up callback, starts the trigger and shows the pill.
    void start();
    // The onboarding accepted a demonstration double tap.
    void triggerDemo();
    // completion runs in every case, even when the coordinator is gone by then.
    void playNotesPillDemo(std::function<void()> completion);
    // Accessibility trust was granted: reinstall the trigger's monitors.
    void restartTrigger();
    void setNotesPillHighlighted(bool highlighted);

    bool demoMode() const { return demoMode_; }
    void setDemoMode(bool on) { demoMode_ = on; }
    void setOnDemoTrigger(std::function<void()> callback) { onDemoTrigger_ = std::move(callback); }
    void setOnExplanationShown(std::function<void()> callback) { onExplanationShown_ = std::move(callback); }
    void setOnNoteSaved(std::function<void(const ReadingNote&)> callback) {
        onNoteSaved_ = std::move(callback);
    }

    // The conversation of the most recent explanation or reopened note.
    const QList<ChatTurn>& followUpTranscript() const { return followUpTranscript_; }

    // Answered follow-ups of a conversation: every assistant turn from turn 3 on
    // paired with the user turn directly before it; a question left without an
    // answer is skipped. Each exchange gets a new id.
    static QList<FollowUpExchange> exchangesFrom(const QList<ChatTurn>& transcript);

private:
    QCoro::Task<> handleTrigger();
    QCoro::Task<> handleFollowUp(QString question);
    void seedTranscript(const QString& selectedText, const ExplanationResult& result);
    void handleResultDismissed(const ExplanationResult& result, const QString& sourceText,
                               const std::optional<ReadingContext>& context);
    void showNotesSummary();
    void reopenNote(const ReadingNote& note, const ReadingContext& context);
    void handleReopenedNoteDismissed(const ReadingNote& note, const ReadingContext& context,
                                     qsizetype baselineFollowUps);
    void observeFrontmostAppChanges();
    void handleActiveContextChanged();
    void updateNotesEntrance();
    QString outputLanguage() const;

    Collaborators c_;
    TriggerManager triggerManager_;
    QList<ChatTurn> followUpTranscript_;
    // Counts replacements of the conversation, so a follow-up answer that comes
    // back for a conversation that is gone is dropped.
    quint64 conversationGeneration_ = 0;
    // Counts submitted follow-ups: only the latest open question gets its answer.
    quint64 followUpSerial_ = 0;
    bool demoMode_ = false;
    std::function<void()> onDemoTrigger_;
    std::function<void()> onExplanationShown_;
    std::function<void(const ReadingNote&)> onNoteSaved_;
};

} // namespace norvexa
