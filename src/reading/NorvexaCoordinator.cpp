#include "reading/NorvexaCoordinator.h"

#include "app/BuiltInTexts.h"
#include "app/TextRules.h"
#include "app/UserPreferences.h"
#include "platform/AccessibilityTrust.h"
#include "platform/Workspace.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>

#include <exception>

namespace norvexa {

namespace {
Q_LOGGING_CATEGORY(lcReading, "norvexa.reading")

QString describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return text::forLog(QString::fromUtf8(e.what()), 300);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
} // namespace

NorvexaCoordinator::NorvexaCoordinator(Collaborators collaborators, TriggerManager::Clock triggerClock,
                                       QObject* parent)
    : QObject(parent)
    , c_(collaborators)
    , triggerManager_(collaborators.eventMonitors, std::move(triggerClock)) {}

NorvexaCoordinator::~NorvexaCoordinator() = default;

void NorvexaCoordinator::start() {
    observeFrontmostAppChanges();

    const QPointer<NorvexaCoordinator> self(this);
    // Both tasks start on a later turn of the event loop, never inside the
    // island's or the trigger's own event handling.
    c_.resultPanelController.setOnFollowUp([self](const QString& question) {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, question] {
                if (self)
                    self->handleFollowUp(question);
            },
            Qt::QueuedConnection);
    });
    triggerManager_.setOnDoubleTapOption([self] {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self)
                    self->handleTrigger();
            },
            Qt::QueuedConnection);
    });
    triggerManager_.start();
    updateNotesEntrance();
}

void NorvexaCoordinator::restartTrigger() {
    triggerManager_.start();
}

void NorvexaCoordinator::setNotesPillHighlighted(bool highlighted) {
    c_.notesEntranceController.setHighlighted(highlighted);
}

QString NorvexaCoordinator::outputLanguage() const {
    return c_.userPreferences.preferredOutputLanguage();
}

void NorvexaCoordinator::updateNotesEntrance() {
    const QPointer<NorvexaCoordinator> self(this);
    c_.notesEntranceController.show(int(c_.notesStore.allNotes().size()), [self] {
        if (self)
            self->showNotesSummary();
    });
}

QCoro::Task<> NorvexaCoordinator::handleTrigger() {
    c_.notesEntranceController.collapse();
    if (demoMode_) {
        if (onDemoTrigger_)
            onDemoTrigger_();
        co_return;
    }
    if (c_.resultPanelController.isVisible()) {
        c_.resultPanelController.dismiss();
        co_return;
    }

    const std::optional<QString> read = c_.selectionReader.currentSelectedText();
    const QString selected = read ? text::trimmed(*read) : QString();
    if (selected.isEmpty()) {
        const QString language = outputLanguage();
        const bool trusted = c_.accessibilityTrust.isTrusted();
        c_.resultPanelController.showError(trusted ? texts::selectTextFirst.in(language)
                                                   : texts::accessibilityPermissionMessage.in(language));
        co_return;
    }

    const std::optional<ReadingContext> context = c_.contextTracker.currentContext();
    c_.resultPanelController.showLoading(selected, context);

    const QPointer<NorvexaCoordinator> self(this);
    std::optional<ExplanationResult> result;
    std::exception_ptr failure;
    // Named locals, not temporaries, in the co_await expression: g++ 12
    // destroys some temporaries of a co_await expression twice.
    ExplanationRequest request{selected, outputLanguage()};
    try {
        QCoro::Task<ExplanationResult> call = c_.aiService.explain(std::move(request));
        result = co_await call;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;

    if (!result) {
        qCWarning(lcReading).noquote()
            << QStringLiteral("norvexa could not explain a selection: ") + describe(failure);
        c_.resultPanelController.showError(texts::explanationFailedMessage.in(outputLanguage()));
        co_return;
    }

    // Nothing cancels a pending explanation: a late result replaces whatever
    // island is open now, and that island saves its note from its own
    // conversation before the conversation is reseeded.
    c_.resultPanelController.dismiss();
    seedTranscript(selected, *result);
    const ExplanationResult shown = *result;
    c_.resultPanelController.showResult(shown, selected, context, {}, [self, shown, selected, context] {
        if (self)
            self->handleResultDismissed(shown, selected, context);
    });
    if (onExplanationShown_)
        onExplanationShown_();
}

void NorvexaCoordinator::seedTranscript(const QString& selectedText, const ExplanationResult& result) {
    QStringList answer;
    if (!text::isBlank(result.translation))
        answer << result.translation;
    if (!text::isBlank(result.explanation))
        answer << result.explanation;
    followUpTranscript_ = {
        ChatTurn{ChatTurn::Role::user,
                 texts::conversationSelectedTextPrefix.in(outputLanguage()) + selectedText},
        ChatTurn{ChatTurn::Role::assistant, answer.join(u'\n')},
    };
    ++conversationGeneration_;
}

QCoro::Task<> NorvexaCoordinator::handleFollowUp(QString question) {
    if (followUpTranscript_.isEmpty())
        co_return;
    followUpTranscript_.append(ChatTurn{ChatTurn::Role::user, question});
    c_.resultPanelController.showFollowUpThinking(question);

    const quint64 generation = conversationGeneration_;
    const quint64 serial = ++followUpSerial_;
    const QPointer<NorvexaCoordinator> self(this);
    std::optional<QString> answer;
    std::exception_ptr failure;
    QList<ChatTurn> transcript = followUpTranscript_;
    QString language = outputLanguage();
    try {
        QCoro::Task<QString> call = c_.aiService.followUp(std::move(transcript), std::move(language));
        answer = co_await call;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;

    // The conversation was replaced meanwhile (a new explanation, a late
    // result, a reopened note): the answer belongs to nothing on screen.
    if (generation != conversationGeneration_)
        co_return;
    // A later question was asked before this one was answered: the island
    // only fills the last open question, and the later request carried this
    // question too, so this answer is dropped and the question stays open.
    if (serial != followUpSerial_)
        co_return;

    if (!answer) {
        qCWarning(lcReading).noquote()
            << QStringLiteral("norvexa could not answer a follow-up: ") + describe(failure);
        c_.resultPanelController.showFollowUpAnswer(texts::followUpFailedAnswer.in(outputLanguage()));
        co_return;
    }
    followUpTranscript_.append(ChatTurn{ChatTurn::Role::assistant, *answer});
    c_.resultPanelController.showFollowUpAnswer(*answer);
}

QList<FollowUpExchange> NorvexaCoordinator::exchangesFrom(const QList<ChatTurn>& transcript) {
    QList<FollowUpExchange> exchanges;
    for (qsizetype i = 3; i < transcript.size(); ++i) {
        const ChatTurn& question = transcript[i - 1];
        const ChatTurn& answer = transcript[i];
        if (question.role == ChatTurn::Role::user && answer.role == ChatTurn::Role::assistant)
            exchanges.append(FollowUpExchange{QUuid::createUuid(), question.text, answer.text});
    }
    return exchanges;
}

void NorvexaCoordinator::handleResultDismissed(const ExplanationResult& result, const QString& sourceText,
                                               const std::optional<ReadingContext>& context) {
    if (context) {
        const ReadingNote note{QUuid::createUuid(), sourceText,     result.translation,
                               result.explanation,  Instant::now(), exchangesFrom(followUpTranscript_)};
        c_.notesStore.add(note, *context);
        if (onNoteSaved_)
            onNoteSaved_(note);
    }
    updateNotesEntrance();
}

void NorvexaCoordinator::showNotesSummary() {
    const QList<NoteWithContext> pairs = c_.notesStore.allNotesWithContexts();
    QList<ReadingNote> notes;
    notes.reserve(pairs.size());
    for (const auto& pair : pairs)
        notes.append(pair.note);
    const QPointer<NorvexaCoordinator> self(this);
    // The pairs read now are the ones a chosen row is matched against.
    c_.notesEntranceController.showNotes(notes, [self, pairs](const ReadingNote& chosen) {
        if (!self)
            return;
        for (const auto& pair : pairs) {
            if (pair.note.id == chosen.id) {
                self->reopenNote(pair.note, pair.context);
                return;
            }
        }
    });
}

void NorvexaCoordinator::reopenNote(const ReadingNote& note, const ReadingContext& context) {
    c_.resultPanelController.dismiss();
    const ExplanationResult result{note.translation, note.explanation};
    seedTranscript(note.sourceText, result);
    for (const auto& exchange : note.followUps) {
        followUpTranscript_.append(ChatTurn{ChatTurn::Role::user, exchange.question});
        followUpTranscript_.append(ChatTurn{ChatTurn::Role::assistant, exchange.answer});
    }
    const qsizetype baseline = note.followUps.size();
    const QPointer<NorvexaCoordinator> self(this);
    c_.resultPanelController.showResult(result, note.sourceText, context, note.followUps,
                                        [self, note, context, baseline] {
                                            if (self)
                                                self->handleReopenedNoteDismissed(note, context, baseline);
                                        });
}

void NorvexaCoordinator::handleReopenedNoteDismissed(const ReadingNote& note, const ReadingContext& context,
                                                     qsizetype baselineFollowUps) {
    const QList<FollowUpExchange> rebuilt = exchangesFrom(followUpTranscript_);
    if (rebuilt.size() > baselineFollowUps) {
        ReadingNote updated = note;
        updated.followUps = rebuilt;
        c_.notesStore.update(updated, context);
        if (onNoteSaved_)
            onNoteSaved_(updated);
    }
    updateNotesEntrance();
}

void NorvexaCoordinator::observeFrontmostAppChanges() {
    const QPointer<NorvexaCoordinator> self(this);
    c_.workspace.addActivationObserver([self](const std::optional<platform::RunningApplication>& activated) {
        if (!self)
            return;
        // Clicking one of our own panels activates this process: keep the island.
        if (activated && activated->processIdentifier == self->c_.workspace.currentProcessIdentifier())
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self)
                    self->handleActiveContextChanged();
            },
            Qt::QueuedConnection);
    });
}

void NorvexaCoordinator::handleActiveContextChanged() {
    c_.resultPanelController.dismiss();
    updateNotesEntrance();
}

void NorvexaCoordinator::triggerDemo() {
    const QString language = outputLanguage();
    c_.resultPanelController.showDemo(ExplanationResult{texts::demoResultTranslation.in(language),
                                                        texts::demoResultExplanation.in(language)});
    if (onExplanationShown_)
        onExplanationShown_();
}

void NorvexaCoordinator::playNotesPillDemo(std::function<void()> completion) {
    const QString language = outputLanguage();
    // Shown in the demonstration only; never stored.
    const ReadingNote sample{QUuid::createUuid(),
                             texts::sampleNoteSourceText.in(language),
                             texts::sampleNoteTranslation.in(language),
                             texts::sampleNoteExplanation.in(language),
                             Instant::now(),
                             {}};
    const QPointer<NorvexaCoordinator> self(this);
    c_.notesEntranceController.playOnboardingDemo(sample, [self, completion = std::move(completion)] {
        if (self)
            self->updateNotesEntrance();
        if (completion)
            completion();
    });
}

} // namespace norvexa
