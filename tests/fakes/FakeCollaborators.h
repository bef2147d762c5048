#pragma once

// Fakes of the coordinator's six collaborators (reading/Protocols.h). They keep
// just enough state to answer like the real ones and record every call.

#include "reading/Protocols.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <algorithm>
#include <coroutine>
#include <memory>
#include <optional>
#include <stdexcept>

namespace norvexa::fakes {

class FakeSelectionReader : public SelectionReading {
public:
    std::optional<QString> currentSelectedText() override {
        ++reads;
        return text;
    }
    std::optional<QString> text;
    int reads = 0;
};

class FakeContextTracker : public ContextTracking {
public:
    std::optional<ReadingContext> currentContext() override {
        ++reads;
        return context;
    }
    std::optional<ReadingContext> context =
        ReadingContext{QStringLiteral("app-window:org.example.Reader:Chapter 1"),
                       QStringLiteral("Reader — Chapter 1"), ReadingContextSource::appWindow};
    int reads = 0;
};

// One pending call of the fake explanation service, settled by the test. The
// awaiting coroutine resumes inside succeed()/fail(), so a test sees the
// coordinator's reaction as soon as the call returns.
template <typename Request, typename Reply> struct PendingCall {
    Request request;
    std::optional<Reply> reply;
    bool failed = false;
    bool settled = false;
    std::coroutine_handle<> waiter;

    void succeed(Reply value) {
        reply = std::move(value);
        settle();
    }
    void fail() {
        failed = true;
        settle();
    }
    void settle() {
        if (settled)
            return;
        settled = true;
        if (auto h = std::exchange(waiter, {}))
            h.resume();
    }

    struct Awaiter {
        std::shared_ptr<PendingCall> call;
        bool await_ready() const noexcept { return call->settled; }
        void await_suspend(std::coroutine_handle<> h) noexcept { call->waiter = h; }
        void await_resume() const noexcept {}
    };
};

struct FollowUpRequest {
    QList<ChatTurn> transcript;
    QString language;
};

class FakeAIService : public AIExplaining {
public:
    using ExplainCall = PendingCall<ExplanationRequest, ExplanationResult>;
    using FollowUpCall = PendingCall<FollowUpRequest, QString>;

    // Pending calls are failed so that no coroutine frame is left suspended.
    ~FakeAIService() override { settleAll(); }

    QCoro::Task<ExplanationResult> explain(ExplanationRequest request) override {
        auto call = std::make_shared<ExplainCall>();
        call->request = std::move(request);
        explainCalls.append(call);
        typename ExplainCall::Awaiter settled{call}; // a named awaiter: see NorvexaCoordinator.cpp
        co_await settled;
        if (call->failed || !call->reply)
            throw std::runtime_error("scripted explanation failure");
        co_return *call->reply;
    }

    QCoro::Task<QString> followUp(QList<ChatTurn> transcript, QString language) override {
        auto call = std::make_shared<FollowUpCall>();
        call->request = FollowUpRequest{std::move(transcript), std::move(language)};
        followUpCalls.append(call);
        typename FollowUpCall::Awaiter settled{call}; // a named awaiter: see NorvexaCoordinator.cpp
        co_await settled;
        if (call->failed || !call->reply)
            throw std::runtime_error("scripted follow-up failure");
        co_return *call->reply;
    }

    void settleAll() {
        for (const auto& c : QList(explainCalls))
            c->fail();
        for (const auto& c : QList(followUpCalls))
            c->fail();
    }

    QList<std::shared_ptr<ExplainCall>> explainCalls;
    QList<std::shared_ptr<FollowUpCall>> followUpCalls;
};

class FakeNotesStore : public NotesStoring {
public:
    QList<ReadingNote> allNotes() const override {
        QList<ReadingNote> notes;
        for (const auto& p : allNotesWithContexts())
            notes.append(p.note);
        return notes;
    }
    QList<NoteWithContext> allNotesWithContexts() const override {
        QList<NoteWithContext> sorted = stored;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return a.note.createdAt > b.note.createdAt; });
        return sorted;
    }
    void add(const ReadingNote& note, const ReadingContext& context) override {
        ++writes;
        added.append({note, context});
        stored.append({note, context});
    }
    void update(const ReadingNote& note, const ReadingContext& context) override {
        ++writes;
        updated.append({note, context});
        for (auto& p : stored)
            if (p.note.id == note.id && p.context.key == context.key)
                p.note = note;
    }
    QList<NoteWithSyncState> pendingSync() const override { return {}; }
    void markSynced(const QUuid&, qint64) override {}
    void mergeRemote(const QList<ReadingNote>&) override {}

    QList<NoteWithContext> stored;
    QList<NoteWithContext> added;
    QList<NoteWithContext> updated;
    int writes = 0;
};

// The island as the coordinator sees it: one island at a time, each show
// closing the open one first and running its close callback exactly once.
class FakeResultPanel : public ResultPanelControlling {
public:
    enum class Kind { none, loading, result, demo, error };
    struct ThreadEntry {
        QString question;
        std::optional<QString> answer;
    };

    bool isVisible() const override { return kind != Kind::none; }
    void setOnFollowUp(FollowUpHandler handler) override { onFollowUp = std::move(handler); }

    void showLoading(const QString& sourceText, const std::optional<ReadingContext>& context) override {
        close();
        open(Kind::loading, {});
        this->sourceText = sourceText;
        this->context = context;
        ++loadingShown;
        if (afterShowLoading)
            afterShowLoading();
    }
    void showResult(const ExplanationResult& result, const std::optional<QString>& sourceText,
                    const std::optional<ReadingContext>& context, const QList<FollowUpExchange>& followUps,
                    DismissHandler onDismiss) override {
        close();
        open(Kind::result, std::move(onDismiss));
        this->result = result;
        this->sourceText = sourceText.value_or(QString());
        this->context = context;
        for (const auto& e : followUps)
            thread.append({e.question, e.answer});
        ++resultsShown;
    }
    void showDemo(const ExplanationResult& result) override {
        close();
        open(Kind::demo, {});
        this->result = result;
    }
    void showError(const QString& message) override {
        close();
        open(Kind::error, {});
        error = message;
        errors.append(message);
    }
    void showFollowUpThinking(const QString& question) override { thread.append({question, std::nullopt}); }
    void showFollowUpAnswer(const QString& answer) override {
        for (auto it = thread.rbegin(); it != thread.rend(); ++it)
            if (!it->answer) {
                it->answer = answer;
                return;
            }
    }
    void dismiss() override { close(); }

    // What the user does in the island.
    void submitFollowUp(const QString& question) {
        if (onFollowUp)
            onFollowUp(question);
    }

    Kind kind = Kind::none;
    FollowUpHandler onFollowUp;
    DismissHandler onDismiss;
    ExplanationResult result;
    QString sourceText;
    std::optional<ReadingContext> context;
    QString error;
    QStringList errors;
    QList<ThreadEntry> thread;
    int loadingShown = 0;
    int resultsShown = 0;
    int dismissals = 0;
    std::function<void()> afterShowLoading;

private:
    void open(Kind k, DismissHandler handler) {
        kind = k;
        onDismiss = std::move(handler);
        thread.clear();
        error.clear();
    }
    void close() {
        if (kind == Kind::none)
            return;
        kind = Kind::none;
        ++dismissals;
        if (auto handler = std::exchange(onDismiss, {}))
            handler();
    }
};

class FakeNotesEntrance : public NotesEntranceControlling {
public:
    void show(int count_, std::function<void()> onOpen_) override {
        count = count_;
        onOpen = std::move(onOpen_);
        ++shows;
    }
    void playOnboardingDemo(const ReadingNote& sampleNote, std::function<void()> completion) override {
        demoNote = sampleNote;
        demoCompletion = std::move(completion);
    }
    void collapse() override { ++collapses; }
    void setHighlighted(bool on) override { highlighted = on; }
    void showNotes(const QList<ReadingNote>& notes,
                   std::function<void(const ReadingNote&)> onSelect_) override {
        listed = notes;
        onSelect = std::move(onSelect_);
    }

    // What the user does with the pill.
    void click() {
        if (onOpen)
            onOpen();
    }
    void choose(const ReadingNote& note) {
        if (onSelect)
            onSelect(note);
    }
    void finishDemo() {
        if (auto c = std::exchange(demoCompletion, {}))
            c();
    }

    int count = -1;
    int shows = 0;
    int collapses = 0;
    bool highlighted = false;
    std::function<void()> onOpen;
    QList<ReadingNote> listed;
    std::function<void(const ReadingNote&)> onSelect;
    std::optional<ReadingNote> demoNote;
    std::function<void()> demoCompletion;
};

} // namespace norvexa::fakes
