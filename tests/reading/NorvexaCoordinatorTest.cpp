#include "reading/NorvexaCoordinator.h"

#include "app/UserPreferences.h"
#include "fakes/FakeCollaborators.h"
#include "fakes/FakeEventMonitors.h"
#include "fakes/FakeWorkspace.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace norvexa;
using fakes::FakeResultPanel;
using Kind = FakeResultPanel::Kind;

namespace {

const QString kPermission =
    QStringLiteral("norvexa needs Accessibility permission — enable it in System Settings "
                   "→ Privacy & Security → Accessibility.");

void runQueued() {
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

ReadingContext otherContext() {
    return {QStringLiteral("web-url:https://example.org/a"), QStringLiteral("example.org"),
            ReadingContextSource::webURL};
}

// Every fake, then the coordinator, so the coordinator goes first and the
// explanation service fails what is still pending after it.
struct Rig {
    explicit Rig(const QString& language = QStringLiteral("English")) {
        settings =
            std::make_shared<QSettings>(dir.filePath(QStringLiteral("norvexa.conf")), QSettings::IniFormat);
        settings->setValue(UserPreferences::preferredOutputLanguageKey, language);
        preferences = std::make_unique<UserPreferences>(settings, [] { return QStringList{}; });
        coordinator = std::make_unique<NorvexaCoordinator>(NorvexaCoordinator::Collaborators{
            selection, contexts, ai, store, panel, pill, *preferences, monitors, trust, workspace});
        coordinator->setOnNoteSaved([this](const ReadingNote& n) { saved.append(n); });
        coordinator->setOnExplanationShown([this] { ++explanationsShown; });
        coordinator->start();
        selection.text = QStringLiteral("  middleware \n");
    }

    void doubleTap() {
        const platform::InputEvent press{
            platform::EventType::flagsChanged, platform::ModifierFlag::option, -1, {}};
        const platform::InputEvent release{platform::EventType::flagsChanged, 0, -1, {}};
        monitors.sendGlobal(press);
        monitors.sendGlobal(release);
        monitors.sendGlobal(press);
        runQueued();
    }
    void ask(const QString& question) {
        panel.submitFollowUp(question);
        runQueued();
    }
    // Double tap and answer the explanation at once.
    void explain(const QString& text, const ExplanationResult& result) {
        selection.text = text;
        doubleTap();
        ai.explainCalls.last()->succeed(result);
    }
    void answerLastFollowUp(const QString& answer) { ai.followUpCalls.last()->succeed(answer); }

    QTemporaryDir dir;
    std::shared_ptr<QSettings> settings;
    std::unique_ptr<UserPreferences> preferences;
    fakes::FakeSelectionReader selection;
    fakes::FakeContextTracker contexts;
    fakes::FakeAIService ai;
    fakes::FakeNotesStore store;
    FakeResultPanel panel;
    fakes::FakeNotesEntrance pill;
    fakes::FakeEventMonitors monitors;
    fakes::FakeAccessibilityTrust trust;
    fakes::FakeWorkspace workspace;
    QList<ReadingNote> saved;
    int explanationsShown = 0;
    std::unique_ptr<NorvexaCoordinator> coordinator;
};

const ExplanationResult kResult{QStringLiteral("中间件"), QStringLiteral("Software between layers.")};

QStringList questions(const QList<FollowUpExchange>& exchanges) {
    QStringList out;
    for (const auto& e : exchanges)
        out << e.question + u'=' + e.answer;
    return out;
}

} // namespace

class NorvexaCoordinatorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startWiresTriggerIslandAndPill() {
        Rig rig;
        QCOMPARE(rig.monitors.count(true), 1);
        QCOMPARE(rig.monitors.count(false), 1);
        QVERIFY(rig.panel.onFollowUp);
        QCOMPARE(rig.workspace.observers.size(), 1);
        QCOMPARE(rig.pill.count, 0);
        rig.coordinator->restartTrigger();
        QCOMPARE(rig.monitors.monitors.size(), 2);
        rig.coordinator->setNotesPillHighlighted(true);
        QVERIFY(rig.pill.highlighted);
    }

    void doubleTapExplainsAndClosingSavesNote() {
        Rig rig;
        rig.doubleTap();
        QCOMPARE(rig.pill.collapses, 1);
        QCOMPARE(rig.panel.kind, Kind::loading);
        QCOMPARE(rig.panel.sourceText, QStringLiteral("middleware"));
        QCOMPARE(rig.panel.context, rig.contexts.context);
        QCOMPARE(rig.ai.explainCalls.size(), 1);
        QCOMPARE(rig.ai.explainCalls[0]->request,
                 (ExplanationRequest{QStringLiteral("middleware"), QStringLiteral("English")}));

        rig.ai.explainCalls[0]->succeed(kResult);
        QCOMPARE(rig.panel.kind, Kind::result);
        QCOMPARE(rig.panel.result, kResult);
        QCOMPARE(rig.panel.thread.size(), 0);
        QCOMPARE(rig.explanationsShown, 1);
        QCOMPARE(rig.store.writes, 0);

        const Instant before = Instant::now();
        rig.panel.dismiss();
        const Instant after = Instant::now();
        QCOMPARE(rig.store.added.size(), 1);
        const auto& [note, context] = rig.store.added[0];
        QCOMPARE(context, *rig.contexts.context);
        QCOMPARE(note.sourceText, QStringLiteral("middleware"));
        QCOMPARE(note.translation, kResult.translation);
        QCOMPARE(note.explanation, kResult.explanation);
        QVERIFY(note.followUps.isEmpty());
        QVERIFY(before <= note.createdAt && note.createdAt <= after);
        QVERIFY(!note.id.isNull());
        QCOMPARE(rig.saved, QList<ReadingNote>{note});
        QCOMPARE(rig.pill.count, 1);
    }

    void seedsConversation_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("firstTurn");
        QTest::addColumn<QString>("secondTurn");
        QTest::newRow("both parts, untrimmed") << "English"
                                               << " t "
                                               << "e\n"
                                               << "Selected text: middleware"
                                               << " t \ne\n";
        QTest::newRow("blank translation left out") << "en-GB"
                                                    << " \n"
                                                    << "e"
                                                    << "Selected text: middleware"
                                                    << "e";
        QTest::newRow("both blank") << "English"
                                    << ""
                                    << "  "
                                    << "Selected text: middleware"
                                    << "";
        QTest::newRow("Chinese prefix has no space") << "Chinese"
                                                     << "t"
                                                     << ""
                                                     << "选中的内容:middleware"
                                                     << "t";
    }
    void seedsConversation() {
        QFETCH(QString, language);
        QFETCH(QString, translation);
        QFETCH(QString, explanation);
        QFETCH(QString, firstTurn);
        QFETCH(QString, secondTurn);
        Rig rig(language);
        rig.explain(QStringLiteral("middleware"), {translation, explanation});
        QCOMPARE(
            rig.coordinator->followUpTranscript(),
            (QList<ChatTurn>{{ChatTurn::Role::user, firstTurn}, {ChatTurn::Role::assistant, secondTurn}}));
        QCOMPARE(rig.ai.explainCalls[0]->request.language, language);
    }

    void doubleTapWhileLoadingClosesItAndResultStillArrives() {
        Rig rig;
        rig.doubleTap();
        rig.doubleTap();
        QCOMPARE(rig.panel.kind, Kind::none);
        QCOMPARE(rig.selection.reads, 1);
        QCOMPARE(rig.pill.collapses, 2);
        rig.ai.explainCalls[0]->succeed(kResult);
        QCOMPARE(rig.panel.kind, Kind::result);
        QCOMPARE(rig.explanationsShown, 1);
    }

    void doubleTapWhileResultShownClosesAndSaves() {
        Rig rig;
        rig.explain(QStringLiteral("middleware"), kResult);
        rig.doubleTap();
        QCOMPARE(rig.panel.kind, Kind::none);
        QCOMPARE(rig.selection.reads, 1);
        QCOMPARE(rig.ai.explainCalls.size(), 1);
        QCOMPARE(rig.store.added.size(), 1);
        QCOMPARE(rig.pill.count, 1);
    }

    void nothingSelected_data() {
        QTest::addColumn<std::optional<QString>>("selected");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("message");
        QTest::newRow("absent, trusted") << std::optional<QString>() << true << "Select text first.";
        QTest::newRow("blank, trusted") << std::optional<QString>(" \n\t ") << true << "Select text first.";
        QTest::newRow("absent, not trusted") << std::optional<QString>() << false << kPermission;
    }
    void nothingSelected() {
        QFETCH(std::optional<QString>, selected);
        QFETCH(bool, trusted);
        QFETCH(QString, message);
        Rig rig(QStringLiteral("Chinese")); // the messages are English in both languages
        rig.selection.text = selected;
        rig.trust.trusted = trusted;
        rig.doubleTap();
        QCOMPARE(rig.trust.queries, 1);
        QCOMPARE(rig.panel.kind, Kind::error);
        QCOMPARE(rig.panel.error, message);
        QCOMPARE(rig.contexts.reads, 0);
        QCOMPARE(rig.ai.explainCalls.size(), 0);
        rig.panel.dismiss();
        QCOMPARE(rig.store.writes, 0);
        QVERIFY(rig.coordinator->followUpTranscript().isEmpty());
    }

    void explanationFailureShowsErrorKeepsPreviousConversation() {
        Rig rig;
        rig.explain(QStringLiteral("first"), kResult);
        rig.panel.dismiss();
        const QList<ChatTurn> before = rig.coordinator->followUpTranscript();
        rig.selection.text = QStringLiteral("second");
        rig.doubleTap();
        rig.ai.explainCalls.last()->fail();
        QCOMPARE(rig.panel.kind, Kind::error);
        QCOMPARE(rig.panel.error, QStringLiteral("norvexa could not explain this yet."));
        QCOMPARE(rig.coordinator->followUpTranscript(), before);
        rig.panel.dismiss();
        QCOMPARE(rig.store.writes, 1);
        QCOMPARE(rig.explanationsShown, 1);
    }

    void noContextMakesNoNote() {
        Rig rig;
        rig.contexts.context.reset();
        rig.explain(QStringLiteral("middleware"), kResult);
        QCOMPARE(rig.panel.kind, Kind::result);
        rig.panel.dismiss();
        QCOMPARE(rig.store.writes, 0);
        QVERIFY(rig.saved.isEmpty());
        QCOMPARE(rig.pill.shows, 2); // start, then the close
    }

    // Each outcome answers one follow-up in turn ("" fails it); the note keeps
    // every answered one, whatever failed before it.
    void followUpsAreStored_data() {
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("none") << QStringList{} << QStringList{};
        QTest::newRow("two answered") << QStringList{"a1", "a2"} << QStringList{"q1=a1", "q2=a2"};
        QTest::newRow("failed, then two answered")
            << QStringList{"", "a2", "a3"} << QStringList{"q2=a2", "q3=a3"};
        QTest::newRow("two failed, then answered") << QStringList{"", "", "a3"} << QStringList{"q3=a3"};
        QTest::newRow("answered, failed, answered")
            << QStringList{"a1", "", "a3"} << QStringList{"q1=a1", "q3=a3"};
    }
    void followUpsAreStored() {
        QFETCH(QStringList, outcomes);
        QFETCH(QStringList, stored);
        Rig rig;
        rig.explain(QStringLiteral("middleware"), kResult);
        QList<ChatTurn> expectedSent = rig.coordinator->followUpTranscript();
        for (int i = 0; i < outcomes.size(); ++i) {
            const QString q = QStringLiteral("q%1").arg(i + 1);
            rig.ask(q);
            QCOMPARE(rig.panel.thread.last().question, q);
            QVERIFY(!rig.panel.thread.last().answer);
            expectedSent.append({ChatTurn::Role::user, q});
            // The whole conversation goes out, unanswered questions included.
            QCOMPARE(rig.ai.followUpCalls.last()->request.transcript, expectedSent);
            QCOMPARE(rig.ai.followUpCalls.last()->request.language, QStringLiteral("English"));
            if (outcomes[i].isEmpty()) {
                rig.ai.followUpCalls.last()->fail();
                QCOMPARE(rig.panel.thread.last().answer,
                         QStringLiteral("norvexa could not answer that just now."));
            } else {
                rig.answerLastFollowUp(outcomes[i]);
                QCOMPARE(rig.panel.thread.last().answer, outcomes[i]);
                expectedSent.append({ChatTurn::Role::assistant, outcomes[i]});
            }
        }
        QCOMPARE(rig.coordinator->followUpTranscript(), expectedSent);
        rig.panel.dismiss();
        QCOMPARE(rig.store.added.size(), 1);
        QCOMPARE(questions(rig.store.added[0].note.followUps), stored);
    }

    void failedFollowUpLineFollowsInterfaceLanguage() {
        Rig rig(QStringLiteral("Chinese"));
        rig.explain(QStringLiteral("middleware"), kResult);
        rig.ask(QStringLiteral("为什么?"));
        rig.ai.followUpCalls.last()->fail();
        QCOMPARE(rig.panel.thread.last().answer, QStringLiteral("norvexa 暂时无法回答这个问题。"));
    }

    // A second question before the first is answered: the island only fills the
    // last open question, so only its answer is taken and stored.
    void overlappingFollowUpsKeepOnlyTheLatestAnswer() {
        Rig rig;
        rig.explain(QStringLiteral("middleware"), kResult);
        rig.ask(QStringLiteral("q1"));
        rig.ask(QStringLiteral("q2"));
        QCOMPARE(rig.ai.followUpCalls.size(), 2);
        QCOMPARE(rig.ai.followUpCalls[1]->request.transcript.size(), 4);
        rig.ai.followUpCalls[0]->succeed(QStringLiteral("a1"));
        QVERIFY(!rig.panel.thread[0].answer);
        QVERIFY(!rig.panel.thread[1].answer);
        rig.ai.followUpCalls[1]->succeed(QStringLiteral("a2"));
        QCOMPARE(rig.panel.thread[1].answer, QStringLiteral("a2"));
        QCOMPARE(rig.coordinator->followUpTranscript().size(), 5);
        rig.panel.dismiss();
        QCOMPARE(questions(rig.store.added[0].note.followUps), QStringList{"q2=a2"});
    }

    void questionInErrorIsland() {
        Rig rig;
        // No explanation since launch: ignored, no thinking line.
        rig.selection.text.reset();
        rig.doubleTap();
        rig.ask(QStringLiteral("why?"));
        QVERIFY(rig.panel.thread.isEmpty());
        QCOMPARE(rig.ai.followUpCalls.size(), 0);
        rig.panel.dismiss();

        rig.explain(QStringLiteral("middleware"), kResult);
        rig.panel.dismiss();
        rig.selection.text.reset();
        rig.doubleTap();
        QCOMPARE(rig.panel.kind, Kind::error);
        rig.ask(QStringLiteral("why?"));
        QCOMPARE(rig.ai.followUpCalls.size(), 1);
        QCOMPARE(rig.ai.followUpCalls[0]->request.transcript.first().text,
                 QStringLiteral("Selected text: middleware"));
        rig.answerLastFollowUp(QStringLiteral("because"));
        QCOMPARE(rig.panel.thread.last().answer, QStringLiteral("because"));
        rig.panel.dismiss();
        QCOMPARE(rig.store.writes, 1);
        QVERIFY(rig.store.added[0].note.followUps.isEmpty());
    }

    void lateResultSavesReplacedIslandFirst() {
        Rig rig;
        rig.selection.text = QStringLiteral("late");
        rig.doubleTap();
        rig.doubleTap(); // closes the loading island; the explanation stays pending
        rig.explain(QStringLiteral("current"), kResult);
        rig.ask(QStringLiteral("q1"));
        rig.answerLastFollowUp(QStringLiteral("a1"));

        const ExplanationResult late{QString(), QStringLiteral("late explanation")};
        rig.ai.explainCalls[0]->succeed(late);
        QCOMPARE(rig.store.added.size(), 1);
        QCOMPARE(rig.store.added[0].note.sourceText, QStringLiteral("current"));
        QCOMPARE(questions(rig.store.added[0].note.followUps), QStringList{"q1=a1"});
        QCOMPARE(rig.panel.kind, Kind::result);
        QCOMPARE(rig.panel.result, late);
        QCOMPARE(rig.panel.sourceText, QStringLiteral("late"));
        QCOMPARE(rig.coordinator->followUpTranscript().size(), 2);
        QCOMPARE(rig.coordinator->followUpTranscript().first().text, QStringLiteral("Selected text: late"));
        QCOMPARE(rig.explanationsShown, 2);
    }

    // An answer that comes back after its conversation was replaced touches
    // neither the new conversation nor the new island.
    void staleFollowUpAnswerIsDropped_data() {
        QTest::addColumn<bool>("byReopenedNote");
        QTest::addColumn<bool>("answerFails");
        QTest::newRow("late result, answer") << false << false;
        QTest::newRow("late result, failure") << false << true;
        QTest::newRow("reopened note, answer") << true << false;
    }
    void staleFollowUpAnswerIsDropped() {
        QFETCH(bool, byReopenedNote);
        QFETCH(bool, answerFails);
        Rig rig;
        if (byReopenedNote) {
            rig.explain(QStringLiteral("stored"), kResult);
            rig.panel.dismiss();
        } else {
            rig.selection.text = QStringLiteral("late");
            rig.doubleTap();
            rig.doubleTap();
        }
        rig.explain(QStringLiteral("current"), kResult);
        rig.ask(QStringLiteral("pending question"));
        if (byReopenedNote) {
            rig.pill.click();
            rig.pill.choose(rig.pill.listed.last()); // "stored"
        } else {
            rig.ai.explainCalls[0]->succeed(kResult);
        }
        const QList<ChatTurn> replaced = rig.coordinator->followUpTranscript();
        QCOMPARE(replaced.size(), 2);
        QCOMPARE(rig.panel.thread.size(), 0);

        if (answerFails)
            rig.ai.followUpCalls[0]->fail();
        else
            rig.answerLastFollowUp(QStringLiteral("stale answer"));
        QCOMPARE(rig.coordinator->followUpTranscript(), replaced);
        QCOMPARE(rig.panel.thread.size(), 0);
        const int writes = rig.store.writes;
        rig.panel.dismiss();
        if (byReopenedNote)
            QCOMPARE(rig.store.writes, writes); // nothing new to add to the reopened note
        else
            QVERIFY(rig.store.added.last().note.followUps.isEmpty());
    }

    void reopenNote_data() {
        QTest::addColumn<bool>("askMore");
        QTest::newRow("closed without asking") << false;
        QTest::newRow("one more question") << true;
    }
    void reopenNote() {
        QFETCH(bool, askMore);
        Rig rig;
        const ReadingNote note{QUuid::createUuid(),
                               QStringLiteral("source"),
                               QStringLiteral("t"),
                               QStringLiteral("e"),
                               Instant{100},
                               {{QUuid::createUuid(), QStringLiteral("q1"), QStringLiteral("a1")},
                                {QUuid::createUuid(), QStringLiteral("q2"), QStringLiteral("a2")}}};
        const ReadingNote newer{QUuid::createUuid(), QStringLiteral("newer"), {}, {}, Instant{200}, {}};
        rig.store.stored = {{note, otherContext()}, {newer, *rig.contexts.context}};

        rig.pill.click();
        QCOMPARE(rig.pill.listed, (QList<ReadingNote>{newer, note}));
        rig.pill.choose(note);
        QCOMPARE(rig.panel.kind, Kind::result);
        QCOMPARE(rig.panel.result, (ExplanationResult{note.translation, note.explanation}));
        QCOMPARE(rig.panel.sourceText, note.sourceText);
        QCOMPARE(rig.panel.context, otherContext());
        QCOMPARE(rig.panel.thread.size(), 2);
        QCOMPARE(rig.coordinator->followUpTranscript().size(), 6);
        QCOMPARE(rig.explanationsShown, 0);

        if (askMore) {
            rig.ask(QStringLiteral("q3"));
            QCOMPARE(rig.ai.followUpCalls[0]->request.transcript.size(), 7);
            rig.answerLastFollowUp(QStringLiteral("a3"));
        }
        rig.panel.dismiss();
        if (!askMore) {
            QCOMPARE(rig.store.writes, 0);
            QVERIFY(rig.saved.isEmpty());
            return;
        }
        QCOMPARE(rig.store.updated.size(), 1);
        const auto& [updated, context] = rig.store.updated[0];
        QCOMPARE(context, otherContext());
        QCOMPARE(updated.id, note.id);
        QCOMPARE(updated.createdAt, note.createdAt);
        QCOMPARE(questions(updated.followUps), (QStringList{"q1=a1", "q2=a2", "q3=a3"}));
        QVERIFY(updated.followUps[0].id != note.followUps[0].id);
        QVERIFY(updated.followUps[1].id != note.followUps[1].id);
        QCOMPARE(rig.saved, QList<ReadingNote>{updated});
    }

    void choosingANoteSavesTheOpenIslandFromItsOwnConversation() {
        Rig rig;
        rig.explain(QStringLiteral("first"), kResult);
        rig.panel.dismiss();
        rig.explain(QStringLiteral("second"), kResult);
        rig.ask(QStringLiteral("q"));
        rig.answerLastFollowUp(QStringLiteral("a"));

        // The list was read while the island is open; an id unknown to it does nothing.
        rig.pill.click();
        QCOMPARE(rig.pill.listed.size(), 1);
        rig.pill.choose(ReadingNote{QUuid::createUuid(), {}, {}, {}, {}, {}});
        QCOMPARE(rig.panel.sourceText, QStringLiteral("second"));

        rig.pill.choose(rig.pill.listed[0]);
        QCOMPARE(rig.store.added.size(), 2);
        QCOMPARE(rig.store.added[1].note.sourceText, QStringLiteral("second"));
        QCOMPARE(questions(rig.store.added[1].note.followUps), QStringList{"q=a"});
        QCOMPARE(rig.panel.sourceText, QStringLiteral("first"));
        QCOMPARE(rig.coordinator->followUpTranscript().first().text, QStringLiteral("Selected text: first"));
        QCOMPARE(rig.pill.count, 2);
    }

    void activatingAnotherApplication_data() {
        QTest::addColumn<std::optional<qint64>>("pid");
        QTest::addColumn<bool>("closes");
        QTest::newRow("another application") << std::optional<qint64>(77) << true;
        QTest::newRow("no application named") << std::optional<qint64>() << true;
        QTest::newRow("this application") << std::optional<qint64>(4242) << false;
    }
    void activatingAnotherApplication() {
        QFETCH(std::optional<qint64>, pid);
        QFETCH(bool, closes);
        Rig rig;
        rig.explain(QStringLiteral("middleware"), kResult);
        const int shows = rig.pill.shows;
        std::optional<platform::RunningApplication> app;
        if (pid)
            app =
                platform::RunningApplication{*pid, QStringLiteral("org.example.App"), QStringLiteral("App")};
        rig.workspace.activate(app);
        QCOMPARE(rig.panel.kind, Kind::result); // closed on a later turn of the event loop
        runQueued();
        QCOMPARE(rig.panel.kind, closes ? Kind::none : Kind::result);
        QCOMPARE(rig.store.added.size(), closes ? 1 : 0);
        QCOMPARE(rig.pill.count, closes ? 1 : 0);
        QVERIFY(rig.pill.shows > shows || !closes);
    }

    void demoMode_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("explanation");
        QTest::newRow("English") << "English"
                                 << ""
                                 << "Just like this — select, double-tap Option, and the explanation appears "
                                    "right here.";
        QTest::newRow("Chinese") << "Chinese"
                                 << "norvexa 是 Mac 上的阅读助手:选中看不懂的文字,双击 Option,解释立刻出现。"
                                 << "就像现在这样 —— 答案直接来找你,不用切走正在读的页面。";
    }
    void demoMode() {
        QFETCH(QString, language);
        QFETCH(QString, translation);
        QFETCH(QString, explanation);
        Rig rig(language);
        int demoTriggers = 0;
        rig.coordinator->setOnDemoTrigger([&] { ++demoTriggers; });
        rig.coordinator->setDemoMode(true);
        rig.doubleTap();
        QCOMPARE(demoTriggers, 1);
        QCOMPARE(rig.pill.collapses, 1);
        QCOMPARE(rig.selection.reads, 0);
        QCOMPARE(rig.panel.kind, Kind::none);

        rig.coordinator->triggerDemo();
        QCOMPARE(rig.panel.kind, Kind::demo);
        QCOMPARE(rig.panel.result, (ExplanationResult{translation, explanation}));
        QCOMPARE(rig.explanationsShown, 1);
        rig.panel.dismiss();
        QCOMPARE(rig.store.writes, 0);

        rig.coordinator->setDemoMode(false);
        rig.doubleTap();
        QCOMPARE(rig.selection.reads, 1);
    }

    void notesPillDemo() {
        int completions = 0;
        {
            Rig rig(QStringLiteral("Chinese"));
            rig.coordinator->playNotesPillDemo([&] { ++completions; });
            QVERIFY(rig.pill.demoNote);
            QCOMPARE(rig.pill.demoNote->sourceText,
                     QStringLiteral("norvexa is a reading assistant for your Mac."));
            QCOMPARE(rig.pill.demoNote->translation, QStringLiteral("norvexa 是 Mac 上的阅读助手。"));
            QCOMPARE(rig.pill.demoNote->explanation,
                     QStringLiteral("选中,双击 Option —— 每次解释都会存在这里。"));
            QVERIFY(rig.pill.demoNote->followUps.isEmpty());
            const int shows = rig.pill.shows;
            rig.pill.finishDemo();
            QCOMPARE(completions, 1);
            QCOMPARE(rig.pill.shows, shows + 1);
            QCOMPARE(rig.store.writes, 0);

            // The coordinator goes away before the demonstration ends.
            rig.coordinator->playNotesPillDemo([&] { ++completions; });
            rig.coordinator.reset();
            rig.pill.finishDemo();
            QCOMPARE(completions, 2);
            QCOMPARE(rig.pill.shows, shows + 1);
        }
    }

    void pendingWorkOfAGoneCoordinatorIsDropped() {
        Rig rig;
        rig.explain(QStringLiteral("middleware"), kResult);
        rig.ask(QStringLiteral("q"));
        rig.selection.text = QStringLiteral("again");
        rig.panel.dismiss();
        rig.doubleTap();
        rig.coordinator.reset();
        rig.ai.settleAll();
        rig.workspace.activate(platform::RunningApplication{77, {}, {}});
        rig.panel.submitFollowUp(QStringLiteral("late"));
        runQueued();
        QCOMPARE(rig.panel.kind, Kind::loading);
        QCOMPARE(rig.ai.followUpCalls.size(), 1);
    }
};

QTEST_GUILESS_MAIN(NorvexaCoordinatorTest)
#include "NorvexaCoordinatorTest.moc"
