// The notes pill offscreen: placement and the stored origin, opening and
// folding the list with their frames and modes, the fold monitors, click
// versus drag on the pill, the cards, and the cursor watcher.
#include "PanelTestSupport.h"
#include "fakes/FakeEventMonitors.h"
#include "panels/NoteStickerRow.h"
#include "panels/NotesEntranceController.h"
#include "panels/NotesListView.h"
#include "panels/NotesPillRoot.h"
#include "panels/NotesPillView.h"
#include "panels/PillContainerView.h"
#include "panels/PillGeometry.h"
#include "ui/ElidedLabel.h"
#include "ui/FloatingPanel.h"
#include "ui/ScreenCoordinates.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QTest>

using namespace norvexa;
using platform::EventType;
using platform::InputEvent;

namespace {

QRectF visible() {
    return ui::ScreenCoordinates::mainScreen()->visibleFrame;
}

ReadingNote note(const QString& source, const QString& translation, const QString& explanation,
                 int followUps = 0) {
    ReadingNote n{QUuid::createUuid(), source, translation, explanation, Instant::now(), {}};
    for (int i = 0; i < followUps; ++i)
        n.followUps.append({QUuid::createUuid(), QStringLiteral("q%1").arg(i), QStringLiteral("a%1").arg(i)});
    return n;
}

QList<ReadingNote> notes(int n) {
    QList<ReadingNote> list;
    for (int i = 0; i < n; ++i)
        list.append(note(QStringLiteral("word %1").arg(i), QStringLiteral("词 %1").arg(i),
                         QStringLiteral("An explanation of word %1.").arg(i)));
    return list;
}

InputEvent inputEvent(EventType type, int keyCode = -1) {
    InputEvent e;
    e.type = type;
    e.keyCode = keyCode;
    return e;
}

void sendMouse(QWidget* target, QEvent::Type type, const QPointF& local, Qt::MouseButtons buttons) {
    const QPointF global = target->mapToGlobal(local);
    const QPointF scene = target->window()->mapFromGlobal(global);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, local, scene, global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
}

struct Pill {
    testing::PanelSettings settings;
    fakes::FakeEventMonitors monitors;
    QPointF pointer{-100, -100};
    std::unique_ptr<NotesEntranceController> controller;
    int opened = 0;

    explicit Pill(const QString& language = QStringLiteral("English"))
        : settings(language) {}
    NotesEntranceController& make() {
        controller =
            std::make_unique<NotesEntranceController>(monitors, settings.reopen(), settings.preferences());
        controller->setPointerLocator([this] { return pointer; });
        return *controller;
    }
    QRectF frame() const { return controller->panel()->systemFrame(); }
    PillContainerView::Mode mode() const { return controller->container()->mode(); }
    QVariant stored() const {
        const auto s = settings.reopen();
        return s->value(NotesEntranceController::originKey);
    }
    std::optional<QPointF> storedOrigin() const { return PillGeometry::parseStoredOrigin(stored()); }
    void settle() const {
        QTRY_VERIFY(!controller->isAnimating());
        QCoreApplication::processEvents();
    }
};

} // namespace

class NotesPillTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstShowAtTheDefaultPlace() {
        Pill pill;
        auto& c = pill.make();
        QVERIFY(!c.panel());
        c.setHighlighted(true); // creates no panel
        QVERIFY(!c.panel());
        c.show(0, [&] { ++pill.opened; });
        QVERIFY(c.panel());
        QVERIFY(c.panel()->isVisible());
        QCOMPARE(pill.frame(), QRectF(PillGeometry::defaultOrigin(visible()), QSizeF(118, 44)));
        QCOMPARE(pill.mode(), PillContainerView::Mode::pill);
        QCOMPARE(c.root()->pillView()->labelText(), QStringLiteral("Notes"));
        c.show(7, [&] { ++pill.opened; });
        QCOMPARE(c.root()->pillView()->labelText(), QStringLiteral("Notes 7"));
        // Only the cursor watcher listens while the list is closed.
        QCOMPARE(pill.monitors.monitors.size(), 2);
        QVERIFY(c.panel()->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(c.panel()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
        QVERIFY(!pill.stored().isValid()); // showing writes nothing
    }

    void storedOriginIsRestored_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QPointF>("origin");
        const QRectF v = visible();
        QTest::newRow("on screen") << QVariant(QVariantList{100.0, 200.0}) << QPointF(100, 200);
        QTest::newRow("far off screen")
            << QVariant(QVariantList{-9000.0, 9000.0}) << QPointF(v.x() + 8, v.y() + v.height() - 44 - 8);
        QTest::newRow("three numbers")
            << QVariant(QVariantList{1.0, 2.0, 3.0}) << PillGeometry::defaultOrigin(v);
        QTest::newRow("text") << QVariant(QStringLiteral("here")) << PillGeometry::defaultOrigin(v);
    }
    void storedOriginIsRestored() {
        QFETCH(QVariant, stored);
        QFETCH(QPointF, origin);
        Pill pill;
        pill.settings.settings->setValue(NotesEntranceController::originKey, stored);
        pill.settings.settings->sync();
        pill.make().show(1, {});
        QCOMPARE(pill.frame().topLeft(), origin);
    }

    void expandAndCollapse() {
        Pill pill;
        auto& c = pill.make();
        c.show(5, {});
        const QRectF pillFrame = pill.frame();
        c.showNotes(notes(5), [](const ReadingNote&) {});
        QVERIFY(c.model().expanded());
        QCOMPARE(pill.mode(), PillContainerView::Mode::list);
        QCOMPARE(pill.monitors.monitors.size(), 5); // fold monitors installed at once
        QVERIFY(c.isAnimating());
        pill.settle();
        const QRectF list = pill.frame();
        QCOMPARE(list, PillGeometry::listFrame(pillFrame, 5, visible()));
        QCOMPARE(list.height(), 426.0);
        QCOMPARE(list.x() + list.width(), pillFrame.x() + pillFrame.width());
        QCOMPARE(list.y(), pillFrame.y());
        QCOMPARE(c.root()->listView()->cards().size(), 5);
        QVERIFY(!pill.stored().isValid()); // moves of the open list store nothing

        c.collapse();
        QVERIFY(!c.model().expanded());
        QCOMPARE(pill.mode(), PillContainerView::Mode::list); // cards keep the mouse while it folds
        QCOMPARE(pill.monitors.monitors.size(), 2);
        pill.settle();
        QTRY_COMPARE(pill.mode(), PillContainerView::Mode::pill);
        QCOMPARE(pill.frame(), pillFrame);
        c.collapse(); // already folded: nothing
        QCOMPARE(pill.frame(), pillFrame);
    }

    void listFromTheBottomLeftCorner() {
        Pill pill;
        pill.settings.settings->setValue(NotesEntranceController::originKey, QVariantList{-500.0, -500.0});
        auto& c = pill.make();
        c.show(1, {});
        const QRectF v = visible();
        QCOMPARE(pill.frame().topLeft(), QPointF(v.x() + 8, v.y() + 8));
        c.showNotes(notes(1), [](const ReadingNote&) {});
        pill.settle();
        QCOMPARE(pill.frame(), QRectF(v.x() + 8, v.y() + 8, 340, 138)); // clamped rightward
        c.collapse();
        pill.settle();
        const QRectF folded(v.x() + 8 + 340 - 118, v.y() + 8, 118, 44);
        QCOMPARE(pill.frame(), folded); // at the list's bottom-right corner, not where it was
        QTRY_COMPARE(pill.storedOrigin(), std::optional(folded.topLeft()));
    }

    void reopenWhileFolding() {
        Pill pill;
        auto& c = pill.make();
        c.show(2, {});
        c.showNotes(notes(2), [](const ReadingNote&) {});
        pill.settle();
        const QRectF list = pill.frame();
        c.collapse();
        QTest::qWait(60); // mid-fold
        QVERIFY(c.isAnimating());
        c.showNotes(notes(2), [](const ReadingNote&) {});
        pill.settle();
        QTest::qWait(50);
        QVERIFY(c.model().expanded());
        QCOMPARE(pill.mode(), PillContainerView::Mode::list);
        QCOMPARE(pill.frame().size(), list.size());
        QVERIFY(!c.root()->listView()->cards().isEmpty());
    }

    void showNotesWhileOpen() {
        Pill pill;
        auto& c = pill.make();
        c.show(1, {});
        QStringList chosen;
        c.showNotes(notes(1), [&](const ReadingNote&) { chosen.append("old"); });
        pill.settle();
        const QRectF frame = pill.frame();
        c.showNotes(notes(4), [&](const ReadingNote& n) { chosen.append(n.sourceText); });
        QCOMPARE(c.model().notes().size(), 4);
        QCOMPARE(c.root()->listView()->cards().size(), 4);
        QVERIFY(!c.isAnimating());
        QCOMPARE(pill.frame(), frame); // keeps its size

        c.show(9, [&] { ++pill.opened; }); // while open: only the count and the callback
        QVERIFY(c.model().expanded());
        QCOMPARE(c.model().count(), 9);

        // Choosing a card folds the list first, then hands on the note.
        NoteStickerRow* card = c.root()->listView()->cards().at(2);
        bool expandedWhenChosen = true;
        c.showNotes(c.model().notes(), [&](const ReadingNote& n) {
            expandedWhenChosen = c.model().expanded();
            chosen.append(n.sourceText);
        });
        card = c.root()->listView()->cards().at(2);
        sendMouse(card, QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton);
        sendMouse(card, QEvent::MouseButtonRelease, QPointF(10, 10), Qt::NoButton);
        QCOMPARE(chosen, QStringList{QStringLiteral("word 2")});
        QVERIFY(!expandedWhenChosen);
    }

    void foldMonitors_data() {
        QTest::addColumn<bool>("global");
        QTest::addColumn<EventType>("type");
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<bool>("pointerInside");
        QTest::addColumn<bool>("folds");
        QTest::addColumn<bool>("swallowed");
        QTest::newRow("Escape") << false << EventType::keyDown << 53 << true << true << true;
        QTest::newRow("other key") << false << EventType::keyDown << 36 << false << false << false;
        QTest::newRow("click on the list")
            << false << EventType::leftMouseDown << -1 << true << false << false;
        QTest::newRow("click in another window")
            << false << EventType::leftMouseDown << -1 << false << true << false;
        QTest::newRow("scroll outside") << false << EventType::scrollWheel << -1 << false << true << false;
        QTest::newRow("click in another app")
            << true << EventType::rightMouseDown << -1 << false << true << false;
        QTest::newRow("scroll in another app")
            << true << EventType::scrollWheel << -1 << false << true << false;
        QTest::newRow("scroll over the list")
            << true << EventType::scrollWheel << -1 << true << false << false;
    }
    void foldMonitors() {
        QFETCH(bool, global);
        QFETCH(EventType, type);
        QFETCH(int, keyCode);
        QFETCH(bool, pointerInside);
        QFETCH(bool, folds);
        QFETCH(bool, swallowed);
        Pill pill;
        auto& c = pill.make();
        c.showNotes(notes(3), [](const ReadingNote&) {});
        pill.settle();
        pill.pointer = pointerInside ? pill.frame().center() : QPointF(1, 1);
        if (global) {
            pill.monitors.sendGlobal(inputEvent(type, keyCode));
            QVERIFY(c.model().expanded()); // a moment later, after the event
            QCoreApplication::processEvents();
        } else {
            QCOMPARE(pill.monitors.sendLocal(inputEvent(type, keyCode)), swallowed);
        }
        QCOMPARE(!c.model().expanded(), folds);
        // Folded: Escape is delivered normally.
        if (folds)
            QVERIFY(!pill.monitors.sendLocal(inputEvent(EventType::keyDown, 53)));
    }

    void clickAndDragThePill() {
        Pill pill;
        auto& c = pill.make();
        c.show(3, [&] { ++pill.opened; });
        PillContainerView* container = c.container();
        sendMouse(container, QEvent::MouseButtonPress, QPointF(20, 20), Qt::LeftButton);
        sendMouse(container, QEvent::MouseMove, QPointF(24, 20), Qt::LeftButton);
        sendMouse(container, QEvent::MouseButtonRelease, QPointF(24, 20), Qt::NoButton);
        QCOMPARE(pill.opened, 1);
        QVERIFY(!pill.stored().isValid());

        const QRectF before = pill.frame();
        sendMouse(container, QEvent::MouseButtonPress, QPointF(20, 20), Qt::LeftButton);
        sendMouse(container, QEvent::MouseMove, QPointF(24.5, 20), Qt::LeftButton);
        QVERIFY(container->isDragging());
        sendMouse(container, QEvent::MouseMove, QPointF(24.5 - 60, 20 - 30), Qt::LeftButton);
        sendMouse(container, QEvent::MouseButtonRelease, QPointF(24.5 - 60, 20 - 30), Qt::NoButton);
        QCOMPARE(pill.opened, 1); // a drag is no click
        QTRY_VERIFY(pill.storedOrigin().has_value());
        QVERIFY(pill.frame() != before);
        QCOMPARE(*pill.storedOrigin(), pill.frame().topLeft());

        // A second controller (the next launch) restores it.
        const QPointF dragged = pill.frame().topLeft();
        Pill next;
        next.settings.settings->setValue(NotesEntranceController::originKey, pill.stored());
        next.make().show(3, {});
        QCOMPARE(next.frame().topLeft(), dragged);
    }

    void pillModeKeepsTheMouseFromTheViews() {
        Pill pill;
        auto& c = pill.make();
        c.show(1, {});
        QVERIFY(c.root()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(c.container()->cursor().shape(), Qt::PointingHandCursor);
        c.showNotes(notes(1), [](const ReadingNote&) {});
        QVERIFY(!c.root()->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Hover cursors belong to their widgets: a card that goes away takes its own with it.
        NoteStickerRow* card = c.root()->listView()->cards().first();
        QCOMPARE(card->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(!c.container()->testAttribute(Qt::WA_SetCursor));
        QVERIFY(!QGuiApplication::overrideCursor());
        // Leaving the panel in list mode still reports no hover.
        c.model().setPillHovered(true);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(c.container(), &leave);
        QVERIFY(!c.model().pillHovered());
    }

    void cursorWatcher() {
        Pill pill;
        auto& c = pill.make();
        c.show(1, {});
        pill.pointer = pill.frame().center();
        pill.monitors.sendGlobal(inputEvent(EventType::mouseMoved));
        QVERIFY(!c.model().pillHovered()); // on a later turn
        QCoreApplication::processEvents();
        QVERIFY(c.model().pillHovered());
        QVERIFY(c.cursorIsHand());
        pill.pointer = QPointF(1, 1);
        QVERIFY(!pill.monitors.sendLocal(inputEvent(EventType::mouseMoved)));
        QCoreApplication::processEvents();
        QVERIFY(!c.model().pillHovered());
        QVERIFY(!c.cursorIsHand());
    }

    void cards() {
        Pill pill;
        auto& c = pill.make();
        c.showNotes({note(QStringLiteral("serendipity"), QStringLiteral("机缘巧合"), QString(), 0),
                     note(QStringLiteral("ephemeral"), QStringLiteral("短暂的"),
                          QStringLiteral("Lasting a very short time."), 3)},
                    [](const ReadingNote&) {});
        const auto cards = c.root()->listView()->cards();
        QCOMPARE(cards.size(), 2);
        const auto texts = [](const NoteStickerRow* card) {
            QStringList out;
            for (const auto* label : card->findChildren<ui::ElidedLabel*>())
                out.append(label->text());
            return out;
        };
        QCOMPARE(texts(cards[0]), (QStringList{"serendipity", QString::fromUtf8("机缘巧合")}));
        QCOMPARE(texts(cards[1]),
                 (QStringList{"ephemeral", "Lasting a very short time.", QString::fromUtf8("↩ 3")}));
        QCOMPARE(c.root()->listView()->headerText(), QStringLiteral("Notes 2"));
        QVERIFY(c.root()->listView()->emptyMessage().isEmpty());
    }

    void emptyListFollowsTheLanguage() {
        Pill pill(QStringLiteral("Chinese"));
        auto& c = pill.make();
        c.show(0, {});
        c.showNotes({}, [](const ReadingNote&) {});
        pill.settle();
        QCOMPARE(pill.frame().height(), 130.0);
        QCOMPARE(c.root()->listView()->headerText(), QStringLiteral("Notes 0"));
        QCOMPARE(c.root()->listView()->emptyMessage(),
                 QString::fromUtf8("还没有笔记 —— 选中文字,按两下 Option。"));
        c.collapse();
        pill.settle();
        pill.settings.setLanguage(QStringLiteral("english"));
        c.showNotes({}, [](const ReadingNote&) {});
        QCOMPARE(c.root()->listView()->emptyMessage(),
                 QString::fromUtf8("No notes yet — select text and double-tap Option."));
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "English";
        QTest::newRow("Chinese") << "Chinese";
    }
    void screenshots() {
        QFETCH(QString, language);
        Pill pill(language);
        auto& c = pill.make();
        const bool english = language == u"English";
        QList<ReadingNote> list{
            note(QStringLiteral("elephant in the room"), QString::fromUtf8("房间里的大象"),
                 english
                     ? QStringLiteral("An obvious problem that everyone avoids talking about, even when it "
                                      "affects every decision made in the meeting.")
                     : QString::fromUtf8(
                           "指人人都看得见、却没人愿意提起的明显问题,即使它影响着会议里的每一个决定。"),
                 2),
            note(QStringLiteral("serendipity"), QString::fromUtf8("机缘巧合"), QString()),
            note(QString::fromUtf8("一石二鸟"), QStringLiteral("kill two birds with one stone"),
                 english ? QStringLiteral("Achieving two aims with a single action.")
                         : QString::fromUtf8("做一件事同时达到两个目的。"),
                 1)};
        c.show(list.size(), {});
        c.showNotes(list, [](const ReadingNote&) {});
        pill.settle();
        QTRY_VERIFY(!c.root()->isFading());
        QCOMPARE(pill.frame().height(), 72.0 * 3 + 66);
        const QString path = testing::saveScreenshot(c.panel(), "notes-list-" + language.toLower());
        if (!path.isEmpty())
            qInfo("screenshot: %s", qPrintable(path));
        c.collapse();
        pill.settle();
        QTRY_VERIFY(!c.root()->isFading());
        c.setHighlighted(true);
        QVERIFY(c.root()->pillView()->isPulsing());
        testing::saveScreenshot(c.panel(), "notes-pill-" + language.toLower());
    }
};

QTEST_MAIN(NotesPillTest)
#include "NotesPillTest.moc"
