// The island offscreen: its rows for each kind of content, the follow-up
// field's commands, the scroll limit, rebuilds, and its dismissal rules
// driven through fake event monitors.
#include "PanelTestSupport.h"
#include "fakes/FakeEventMonitors.h"
#include "panels/FollowUpTextField.h"
#include "panels/KeyablePanel.h"
#include "panels/ResultPanelController.h"
#include "panels/ResultPanelView.h"
#include "ui/ElidedLabel.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace norvexa;
using platform::EventType;
using platform::InputEvent;

namespace {

struct Island {
    testing::PanelSettings settings;
    fakes::FakeEventMonitors monitors;
    QPointF pointer{400, 300};
    std::unique_ptr<ResultPanelController> controller;
    QStringList submitted;

    explicit Island(const QString& language = QStringLiteral("English"))
        : settings(language) {
        controller = std::make_unique<ResultPanelController>(monitors, settings.preferences());
        controller->setPointerLocator([this] { return pointer; });
        controller->setOnFollowUp([this](const QString& q) { submitted.append(q); });
    }
    ResultPanelView* view() const { return controller->panelView(); }
    FollowUpTextField* field() const { return view() ? view()->followUpField() : nullptr; }
    QRectF frame() const { return controller->panel()->systemFrame(); }
};

// "role: text" for every label of the view, top to bottom.
QStringList rows(const ResultPanelView* view) {
    QStringList out;
    for (const ui::ElidedLabel* label : view->findChildren<ui::ElidedLabel*>())
        out.append(label->objectName() + QStringLiteral(": ") + label->text());
    return out;
}

ExplanationResult sampleResult() {
    return {QStringLiteral("  一个常见的比喻  "),
            QStringLiteral("An idiom: something obvious nobody mentions.")};
}

QList<FollowUpExchange> twoFollowUps() {
    return {{QUuid::createUuid(), QStringLiteral("Where does it come from?"),
             QStringLiteral("It dates from the early 1800s.")},
            {QUuid::createUuid(), QStringLiteral("Is it rude?"), QStringLiteral("No, but it is pointed.")}};
}

InputEvent inputEvent(EventType type, int keyCode = -1) {
    InputEvent e;
    e.type = type;
    e.keyCode = keyCode;
    return e;
}

} // namespace

class IslandTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsForEachContent() {
        Island island;
        island.controller->showLoading(QStringLiteral("elephant in the room"), std::nullopt);
        QCOMPARE(rows(island.view()),
                 (QStringList{QString::fromUtf8("glyph: ✦"), "headline: elephant in the room",
                              QString::fromUtf8("thinking: Thinking…")}));
        QVERIFY(!island.field());

        island.controller->showResult(sampleResult(), QStringLiteral("elephant"), std::nullopt,
                                      twoFollowUps(), [] {});
        QCOMPARE(rows(island.view()), (QStringList{QString::fromUtf8("glyph: ✦"),
                                                   "headline: An idiom: something obvious nobody mentions.",
                                                   QString::fromUtf8("translation: 一个常见的比喻"),
                                                   QString::fromUtf8("question: › Where does it come from?"),
                                                   "answer: It dates from the early 1800s.",
                                                   QString::fromUtf8("question: › Is it rude?"),
                                                   "answer: No, but it is pointed."}));
        QVERIFY(island.field());
        QCOMPARE(island.field()->placeholderText(), QString::fromUtf8("Ask a follow-up…"));

        // A question still waiting shows the thinking line in its place.
        island.controller->showFollowUpThinking(QStringLiteral("Any synonyms?"));
        QCOMPARE(rows(island.view()).mid(7), (QStringList{QString::fromUtf8("question: › Any synonyms?"),
                                                          QString::fromUtf8("thinking: Thinking…")}));
        island.controller->showFollowUpAnswer(QStringLiteral("Not really."));
        QCOMPARE(rows(island.view()).last(), QStringLiteral("answer: Not really."));

        island.controller->showError(QStringLiteral("The explanation service did not answer."));
        QCOMPARE(rows(island.view()),
                 (QStringList{QString::fromUtf8("glyph: ✦"),
                              "headline: norvexa needs a readable selection to continue.",
                              "translation: The explanation service did not answer."}));
        QVERIFY(island.field());
        QVERIFY(island.controller->thread().isEmpty());

        // A demo has no field, and a blank translation leaves only the header row.
        island.controller->showDemo({QStringLiteral(" \n\t "), QStringLiteral("A demo explanation.")});
        QCOMPARE(rows(island.view()),
                 (QStringList{QString::fromUtf8("glyph: ✦"), "headline: A demo explanation."}));
        QVERIFY(!island.field());
    }

    void chineseTexts() {
        Island island(QStringLiteral("Chinese"));
        island.controller->showLoading(QStringLiteral("象"), std::nullopt);
        QCOMPARE(rows(island.view()).last(), QString::fromUtf8("thinking: 正在解释..."));
        island.controller->showResult(sampleResult(), std::nullopt, std::nullopt, {}, [] {});
        QCOMPARE(island.field()->placeholderText(), QString::fromUtf8("继续问..."));
    }

    void returnInField_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("blank") << "   \t " << QStringList{};
        QTest::newRow("padded") << "  why so?  " << QStringList{"why so?"};
        QTest::newRow("plain") << "why so?" << QStringList{"why so?"};
    }
    void returnInField() {
        QFETCH(QString, typed);
        QFETCH(QStringList, sent);
        Island island;
        island.controller->showResult(sampleResult(), std::nullopt, std::nullopt, {}, [] {});
        island.field()->setText(typed);
        QTest::keyClick(island.field(), Qt::Key_Return);
        QCOMPARE(island.submitted, sent);
        QCOMPARE(island.field()->text(), QString()); // cleared in every case
    }

    void escapeInFieldCloses() {
        Island island;
        int closed = 0;
        island.controller->showResult(sampleResult(), std::nullopt, std::nullopt, {}, [&] { ++closed; });
        island.field()->setText(QStringLiteral("half-typed"));
        QTest::keyClick(island.field(), Qt::Key_Escape);
        QVERIFY(!island.controller->isVisible());
        QCOMPARE(closed, 1);
        island.controller->dismiss();
        QCOMPARE(closed, 1);
        QCOMPARE(island.monitors.monitors.size(), 0);
    }

    void frameAndGrowth() {
        Island island;
        island.controller->showLoading(QStringLiteral("x"), std::nullopt);
        // Centred on the screen, flush with its top edge, at least 96 high.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QRectF f = island.frame();
        QCOMPARE(f.width(), 520.0);
        QCOMPARE(f.x(), screen.width() / 2.0 - 260);
        QCOMPARE(f.y() + f.height(), double(screen.height()));
        QVERIFY(f.height() >= 96);
        QCOMPARE(island.controller->panel()->geometry().topLeft(), QPoint(screen.width() / 2 - 260, 0));
        // Shorter than the minimum: the content still starts 14 below the top (no inset offscreen).
        QVERIFY(island.view()->fittingHeight() < 96);
        QTRY_COMPARE(island.view()->scrollView()->y(), 14);

        island.controller->showResult(sampleResult(), std::nullopt, std::nullopt, {}, [] {});
        const QRectF before = island.frame();
        island.controller->showFollowUpThinking(QStringLiteral("And then?"));
        const QRectF after = island.frame();
        QVERIFY(after.height() > before.height());
        QCOMPARE(after.y() + after.height(), before.y() + before.height());
        QCOMPARE(after.x(), before.x());
    }

    void longThreadScrollsInsideLimit() {
        Island island;
        QList<FollowUpExchange> many;
        for (int i = 0; i < 20; ++i)
            many.append(
                {QUuid::createUuid(), QStringLiteral("Question %1?").arg(i),
                 QStringLiteral("A long answer that wraps over several lines of the island. ").repeated(4)});
        island.controller->showResult(sampleResult(), std::nullopt, std::nullopt, many, [] {});
        QScrollArea* scroll = island.view()->scrollView();
        QCOMPARE(scroll->height(), 340);
        const double height = island.frame().height();
        island.controller->showFollowUpThinking(QStringLiteral("One more?"));
        QCOMPARE(island.view()->scrollView()->height(), 340);
        QCOMPARE(island.frame().height(), height); // stops growing
        // The rebuild scrolls to the end on a later turn.
        QScrollBar* bar = island.view()->scrollView()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QTRY_COMPARE(bar->value(), bar->maximum());
    }

    void rebuildKeepsTypedText() {
        Island island;
        island.controller->showResult(sampleResult(), std::nullopt, std::nullopt, {}, [] {});
        island.controller->showFollowUpThinking(QStringLiteral("First?"));
        island.field()->setText(QStringLiteral("second question"));
        island.field()->setCursorPosition(6);
        const FollowUpTextField* old = island.field();
        island.controller->showFollowUpAnswer(QStringLiteral("First answer."));
        QVERIFY(island.field() != old);
        QCOMPARE(island.field()->text(), QStringLiteral("second question"));
        QCOMPARE(island.field()->cursorPosition(), 6);
        // And the text still guards the island against a click outside.
        island.pointer = QPointF(5, 5);
        island.monitors.sendLocal(inputEvent(EventType::leftMouseDown));
        QVERIFY(island.controller->isVisible());
    }

    void dismissalRules_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pointerInside");
        QTest::addColumn<bool>("global");
        QTest::addColumn<EventType>("type");
        QTest::addColumn<bool>("closes");
        QTest::newRow("click outside") << "" << false << false << EventType::leftMouseDown << true;
        QTest::newRow("right click outside") << "" << false << false << EventType::rightMouseDown << true;
        QTest::newRow("click on the island") << "" << true << false << EventType::leftMouseDown << false;
        QTest::newRow("click outside with text")
            << "draft" << false << false << EventType::leftMouseDown << false;
        QTest::newRow("click outside with blank text")
            << "   " << false << false << EventType::leftMouseDown << true;
        QTest::newRow("scroll outside") << "" << false << false << EventType::scrollWheel << true;
        QTest::newRow("scroll outside with text")
            << "draft" << false << false << EventType::scrollWheel << false;
        QTest::newRow("click in another app") << "" << false << true << EventType::leftMouseDown << true;
        QTest::newRow("click in another app, text")
            << "draft" << false << true << EventType::leftMouseDown << false;
        QTest::newRow("scroll in another app") << "" << false << true << EventType::scrollWheel << true;
        QTest::newRow("scroll over the island") << "" << true << true << EventType::scrollWheel << false;
    }
    void dismissalRules() {
        QFETCH(QString, typed);
        QFETCH(bool, pointerInside);
        QFETCH(bool, global);
        QFETCH(EventType, type);
        QFETCH(bool, closes);
        Island island;
        int closed = 0;
        island.controller->showResult(sampleResult(), std::nullopt, std::nullopt, {}, [&] { ++closed; });
        island.field()->setText(typed);
        island.pointer = pointerInside ? island.frame().center() : QPointF(20, 20);
        if (global) {
            island.monitors.sendGlobal(inputEvent(type));
            QVERIFY(island.controller->isVisible()); // handled on a later turn
            QCoreApplication::processEvents();
        } else {
            QVERIFY(!island.monitors.sendLocal(inputEvent(type)));
        }
        QCOMPARE(!island.controller->isVisible(), closes);
        QCOMPARE(closed, closes ? 1 : 0);
    }

    void compositionGuardsTheIsland() {
        // Pinyin still being composed is in the field, though not yet in its text.
        Island island;
        island.controller->showResult(sampleResult(), std::nullopt, std::nullopt, {}, [] {});
        QInputMethodEvent composing(QStringLiteral("weishenme"), {});
        QCoreApplication::sendEvent(island.field(), &composing);
        QVERIFY(island.field()->text().isEmpty());
        island.pointer = QPointF(20, 20);
        island.monitors.sendLocal(inputEvent(EventType::scrollWheel));
        QVERIFY(island.controller->isVisible());
        // Committed, then cleared: the island closes again.
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8("为什么"));
        QCoreApplication::sendEvent(island.field(), &commit);
        QCOMPARE(island.field()->text(), QString::fromUtf8("为什么"));
        island.field()->clear();
        island.monitors.sendLocal(inputEvent(EventType::scrollWheel));
        QVERIFY(!island.controller->isVisible());
    }

    void escapeKeyMonitor() {
        Island island;
        island.controller->showLoading(QStringLiteral("x"), std::nullopt);
        QVERIFY(!island.monitors.sendLocal(inputEvent(EventType::keyDown, platform::KeyCode::returnKey)));
        QVERIFY(island.controller->isVisible());
        QVERIFY(island.monitors.sendLocal(
            inputEvent(EventType::keyDown, platform::KeyCode::escape))); // swallowed
        QVERIFY(!island.controller->isVisible());
        QCOMPARE(island.monitors.monitors.size(), 0);
        // Closed: Escape goes wherever it was going.
        QVERIFY(!island.monitors.sendLocal(inputEvent(EventType::keyDown, platform::KeyCode::escape)));
    }

    void newIslandClosesTheOldFirst() {
        Island island;
        QStringList log;
        island.controller->showResult(sampleResult(), QStringLiteral("a"), std::nullopt, twoFollowUps(), [&] {
            log.append(island.controller->isVisible() ? "closed while visible" : "first closed");
        });
        QCOMPARE(island.monitors.count(false), 1);
        QCOMPARE(island.monitors.count(true), 2);
        island.controller->showFollowUpThinking(QStringLiteral("Late question?"));
        island.controller->showLoading(QStringLiteral("next"), std::nullopt);
        QCOMPARE(log, QStringList{"first closed"});
        QCOMPARE(island.monitors.monitors.size(), 3); // the old ones removed, new ones installed

        // A late answer redraws the loading island as the earlier result, with its thread and field.
        island.controller->showFollowUpAnswer(QStringLiteral("Late answer."));
        QVERIFY(island.field());
        QCOMPARE(rows(island.view()).last(), QStringLiteral("answer: Late answer."));
        QCOMPARE(island.controller->thread().size(), 3);
        island.controller->dismiss();
        QCOMPARE(log, QStringList{"first closed"}); // the loading island's close callback was empty
    }

    void followUpsWithoutResultDoNothing() {
        Island island;
        island.controller->showFollowUpThinking(QStringLiteral("q"));
        island.controller->showFollowUpAnswer(QStringLiteral("a"));
        QVERIFY(island.controller->thread().isEmpty());
        island.controller->showResult(sampleResult(), std::nullopt, std::nullopt, {}, [] {});
        island.controller->showFollowUpAnswer(QStringLiteral("an answer with no question"));
        QVERIFY(island.controller->thread().isEmpty());
        // Closed: the thread changes, nothing is drawn, and the next result replaces it.
        island.controller->dismiss();
        island.controller->showFollowUpThinking(QStringLiteral("q"));
        QCOMPARE(island.controller->thread().size(), 1);
        QVERIFY(!island.controller->isVisible());
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "English";
        QTest::newRow("Chinese") << "Chinese";
    }
    void screenshots() {
        QFETCH(QString, language);
        Island island(language);
        const bool english = language == u"English";
        const ExplanationResult result =
            english
                ? ExplanationResult{QStringLiteral("房间里的大象"),
                                    QStringLiteral("An obvious problem that everyone avoids talking about.")}
                : ExplanationResult{QStringLiteral("The elephant in the room"),
                                    QString::fromUtf8("指人人都看得见、却没人愿意提起的明显问题。")};
        const QList<FollowUpExchange> thread =
            english ? twoFollowUps()
                    : QList<FollowUpExchange>{{QUuid::createUuid(), QString::fromUtf8("这个说法从哪里来?"),
                                               QString::fromUtf8("大约出现在十九世纪初的英语里。")},
                                              {QUuid::createUuid(), QString::fromUtf8("语气算不算冒犯?"),
                                               QString::fromUtf8("不算冒犯,但比较直接。")}};
        island.controller->showResult(result, QStringLiteral("elephant in the room"), std::nullopt, thread,
                                      [] {});
        const QImage shot = island.controller->panel()->grab().toImage();
        QVERIFY(!shot.isNull());
        // The sheet is painted dark, the corners below are cut away.
        QCOMPARE(QColor(shot.pixel(shot.width() / 2, 4)).red() < 30, true);
        const QString path =
            testing::saveScreenshot(island.controller->panel(), "island-" + language.toLower());
        if (!path.isEmpty())
            qInfo("screenshot: %s", qPrintable(path));
    }
};

QTEST_MAIN(IslandTest)
#include "IslandTest.moc"
