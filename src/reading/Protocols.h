#pragma once

// The coordinator's collaborators, one interface each. Every member is called
// on the main thread; only the two AIExplaining operations are asynchronous and
// only they can fail (by throwing).

#include "reading/Models.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace norvexa {

class SelectionReading {
public:
    virtual ~SelectionReading() = default;
    // The text selected in the frontmost application, as read (not trimmed);
    // absent when nothing readable is selected, the selection is blank or the
    // process is not trusted. May block for up to about 0.35 s.
    virtual std::optional<QString> currentSelectedText() = 0;
};

class ContextTracking {
public:
    virtual ~ContextTracking() = default;
    // Absent only when there is no frontmost application.
    virtual std::optional<ReadingContext> currentContext() = 0;
};

class AIExplaining {
public:
    virtual ~AIExplaining() = default;
    virtual QCoro::Task<ExplanationResult> explain(ExplanationRequest request) = 0;
    // transcript: the whole conversation, oldest first, its last turn the new question.
    virtual QCoro::Task<QString> followUp(QList<ChatTurn> transcript, QString language) = 0;
};

class NotesStoring {
public:
    virtual ~NotesStoring() = default;
    virtual QList<ReadingNote> allNotes() const = 0;                 // newest createdAt first
    virtual QList<NoteWithContext> allNotesWithContexts() const = 0; // newest first
    virtual void add(const ReadingNote& note, const ReadingContext& context) = 0;
    virtual void update(const ReadingNote& note, const ReadingContext& context) = 0;
    virtual QList<NoteWithSyncState> pendingSync() const = 0;
    virtual void markSynced(const QUuid& noteID, qint64 followUpCount) = 0;
    virtual void mergeRemote(const QList<ReadingNote>& notes) = 0;
};

// Implemented by reference objects only: the coordinator holds the island by reference.
class ResultPanelControlling {
public:
    using FollowUpHandler = std::function<void(const QString& question)>;
    using DismissHandler = std::function<void()>;

    virtual ~ResultPanelControlling() = default;
    virtual bool isVisible() const = 0;
    // Called with the trimmed, non-empty text submitted in the follow-up field.
    virtual void setOnFollowUp(FollowUpHandler handler) = 0;
    virtual void showLoading(const QString& sourceText, const std::optional<ReadingContext>& context) = 0;
    // onDismiss runs exactly once, when this island closes for any reason.
    virtual void showResult(const ExplanationResult& result, const std::optional<QString>& sourceText,
                            const std::optional<ReadingContext>& context,
                            const QList<FollowUpExchange>& followUps, DismissHandler onDismiss) = 0;
    virtual void showDemo(const ExplanationResult& result) = 0;
    virtual void showError(const QString& message) = 0;
    virtual void showFollowUpThinking(const QString& question) = 0;
    virtual void showFollowUpAnswer(const QString& answer) = 0;
    virtual void dismiss() = 0;
};

class NotesEntranceControlling {
public:
    virtual ~NotesEntranceControlling() = default;
    virtual void show(int count, std::function<void()> onOpen) = 0;
    virtual void playOnboardingDemo(const ReadingNote& sampleNote, std::function<void()> completion) = 0;
    virtual void collapse() = 0;
    virtual void setHighlighted(bool highlighted) = 0;
    virtual void showNotes(const QList<ReadingNote>& notes,
                           std::function<void(const ReadingNote&)> onSelect) = 0;
};

} // namespace norvexa
