// The panels' plain rules, without a display: the pill's geometry and stored
// origin, the island's frame and inset, the pill texts, click versus drag.
#include "panels/ClickDragTracker.h"
#include "panels/IslandGeometry.h"
#include "panels/NotesPillTexts.h"
#include "panels/PillGeometry.h"

#include <QTest>
#include <QVariantList>

#include <limits>

using namespace norvexa;

class PanelGeometryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clamping_data() {
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QRectF>("visible");
        QTest::addColumn<QPointF>("origin");
        const QRectF v(0, 40, 1440, 836);
        QTest::newRow("inside stays") << QRectF(300, 300, 118, 44) << v << QPointF(300, 300);
        QTest::newRow("far right and up")
            << QRectF(5000, 5000, 118, 44) << v << QPointF(1440 - 118 - 8, 876 - 44 - 8);
        QTest::newRow("far left and down") << QRectF(-900, -900, 118, 44) << v << QPointF(8, 48);
        QTest::newRow("exactly on margins") << QRectF(8, 48, 118, 44) << v << QPointF(8, 48);
        // Too big for the area: the right and top bounds win over the left and bottom.
        QTest::newRow("does not fit")
            << QRectF(100, 100, 340, 480) << QRectF(0, 0, 300, 400) << QPointF(300 - 340 - 8, 400 - 480 - 8);
        QTest::newRow("second screen origin")
            << QRectF(0, -1000, 118, 44) << QRectF(1440, -200, 800, 600) << QPointF(1448, -192);
    }
    void clamping() {
        QFETCH(QRectF, frame);
        QFETCH(QRectF, visible);
        QFETCH(QPointF, origin);
        const QRectF r = PillGeometry::clamped(frame, visible);
        QCOMPARE(r.topLeft(), origin);
        QCOMPARE(r.size(), frame.size());
    }

    void defaultOrigin() {
        QCOMPARE(PillGeometry::defaultOrigin(QRectF(0, 40, 1440, 836)), QPointF(1440 - 118 - 32, 72));
        QCOMPARE(PillGeometry::defaultOrigin(PillGeometry::noScreenArea), QPointF(1050, 32));
    }

    void storedOrigin_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QPointF>("origin");
        const QPointF fallback(1440 - 118 - 32, 32);
        QTest::newRow("absent") << QVariant() << fallback;
        QTest::newRow("two numbers") << QVariant(QVariantList{200.5, 300.0}) << QPointF(200.5, 300);
        QTest::newRow("as the settings file reads them")
            << QVariant(QStringList{"200", "300.25"}) << QPointF(200, 300.25);
        QTest::newRow("far off screen is clamped")
            << QVariant(QVariantList{-5000.0, 9000.0}) << QPointF(8, 900 - 44 - 8);
        QTest::newRow("text element") << QVariant(QVariantList{QStringLiteral("left"), 300.0}) << fallback;
        QTest::newRow("three numbers") << QVariant(QVariantList{1.0, 2.0, 3.0}) << fallback;
        QTest::newRow("one number") << QVariant(12.0) << fallback;
        QTest::newRow("one number as text") << QVariant(QStringLiteral("12")) << fallback;
        QTest::newRow("empty list") << QVariant(QVariantList{}) << fallback;
        QTest::newRow("a boolean element") << QVariant(QVariantList{true, 300.0}) << fallback;
        QTest::newRow("NaN") << QVariant(QVariantList{std::numeric_limits<double>::quiet_NaN(), 300.0})
                             << fallback;
        QTest::newRow("infinity") << QVariant(QVariantList{200.0, std::numeric_limits<double>::infinity()})
                                  << fallback;
        QTest::newRow("inf as text") << QVariant(QStringList{"inf", "300"}) << fallback;
        QTest::newRow("nan as text") << QVariant(QStringList{"200", "nan"}) << fallback;
    }
    void storedOrigin() {
        QFETCH(QVariant, stored);
        QFETCH(QPointF, origin);
        QCOMPARE(PillGeometry::restoredOrigin(stored, QRectF(0, 0, 1440, 900)), origin);
    }

    void listHeight_data() {
        QTest::addColumn<int>("notes");
        QTest::addColumn<double>("height");
        QTest::newRow("0") << 0 << 130.0;
        QTest::newRow("1") << 1 << 138.0;
        QTest::newRow("5") << 5 << 426.0;
        QTest::newRow("6") << 6 << 480.0;
        QTest::newRow("7") << 7 << 480.0;
        QTest::newRow("100") << 100 << 480.0;
    }
    void listHeight() {
        QFETCH(int, notes);
        QFETCH(double, height);
        QCOMPARE(PillGeometry::listHeight(notes), height);
    }

    void listAndCollapseFrames() {
        const QRectF v(0, 0, 1440, 900);
        // Default place: the list keeps the pill's bottom-right corner and grows left and up.
        const QRectF pill(1290, 32, 118, 44);
        const QRectF list = PillGeometry::listFrame(pill, 1, v);
        QCOMPARE(list, QRectF(1408 - 340, 32, 340, 138));
        QCOMPARE(PillGeometry::collapseFrame(list), pill);

        // Bottom-left corner: the list is clamped rightward, and the pill folds
        // back at the list's bottom-right corner, not where it was.
        const QRectF corner(8, 8, 118, 44);
        const QRectF clamped = PillGeometry::listFrame(corner, 5, v);
        QCOMPARE(clamped, QRectF(8, 8, 340, 426));
        QCOMPARE(PillGeometry::collapseFrame(clamped), QRectF(348 - 118, 8, 118, 44));

        // Near the top: pushed down so the list's top stays 8 inside.
        const QRectF high(600, 880, 118, 44);
        QCOMPARE(PillGeometry::listFrame(high, 0, v), QRectF(718 - 340, 900 - 130 - 8, 340, 130));
    }

    void islandTopInset_data() {
        QTest::addColumn<bool>("hasScreen");
        QTest::addColumn<ui::ScreenInfo>("screen");
        QTest::addColumn<double>("inset");
        const QRectF frame(0, 0, 1440, 900);
        QTest::newRow("no screen") << false << ui::ScreenInfo{} << 0.0;
        QTest::newRow("no panel on top") << true << ui::ScreenInfo{frame, QRectF(0, 0, 1440, 900), 0} << 0.0;
        QTest::newRow("menu bar 24") << true << ui::ScreenInfo{frame, QRectF(0, 40, 1440, 836), 0} << 24.0;
        QTest::newRow("notch wins") << true << ui::ScreenInfo{frame, QRectF(0, 0, 1440, 868), 38} << 38.0;
        QTest::newRow("visible above frame")
            << true << ui::ScreenInfo{frame, QRectF(0, 0, 1440, 950), 0} << 0.0;
    }
    void islandTopInset() {
        QFETCH(bool, hasScreen);
        QFETCH(ui::ScreenInfo, screen);
        QFETCH(double, inset);
        QCOMPARE(IslandGeometry::topInset(hasScreen ? std::optional(screen) : std::nullopt), inset);
    }

    void islandFrame() {
        const ui::ScreenInfo screen{QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 876), 0};
        QCOMPARE(IslandGeometry::frame(screen, 200), QRectF(720 - 260, 700, 520, 200));
        // A second screen to the right, higher up.
        const ui::ScreenInfo right{QRectF(1440, 100, 1000, 800), QRectF(1440, 100, 1000, 800), 0};
        QCOMPARE(IslandGeometry::frame(right, 96), QRectF(1940 - 260, 900 - 96, 520, 96));
        QCOMPARE(IslandGeometry::frame(std::nullopt, 120), QRectF(340, 680, 520, 120));
        QCOMPARE(IslandGeometry::height(40), 96.0);
        QCOMPARE(IslandGeometry::height(300), 300.0);
        // Grows downward with its top edge fixed.
        QCOMPARE(IslandGeometry::regrown(QRectF(460, 700, 520, 200), 320), QRectF(460, 580, 520, 320));

        const QList<ui::ScreenInfo> screens{screen, right};
        QCOMPARE(IslandGeometry::activeScreen(screens, screen, QPointF(2000, 500)), std::optional(right));
        QCOMPARE(IslandGeometry::activeScreen(screens, screen, QPointF(-50, -50)), std::optional(screen));
    }

    void pillTexts_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("badge");
        QTest::newRow("negative") << qint64(-3) << "Notes"
                                  << "Notes -3" << QString::fromUtf8("↩ -3");
        QTest::newRow("zero") << qint64(0) << "Notes"
                              << "Notes 0" << QString::fromUtf8("↩ 0");
        QTest::newRow("one") << qint64(1) << "Notes 1"
                             << "Notes 1" << QString::fromUtf8("↩ 1");
        QTest::newRow("large") << qint64(12345) << "Notes 12345"
                               << "Notes 12345" << QString::fromUtf8("↩ 12345");
    }
    void pillTexts() {
        QFETCH(qint64, count);
        QFETCH(QString, label);
        QFETCH(QString, header);
        QFETCH(QString, badge);
        QCOMPARE(NotesPillTexts::pillLabel(count), label);
        QCOMPARE(NotesPillTexts::listHeader(count), header);
        QCOMPARE(NotesPillTexts::followUpBadge(count), badge);
    }

    void emptyListMessage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        const QString english = QString::fromUtf8("No notes yet \u2014 select text and double-tap Option.");
        const QString chinese = QString::fromUtf8("还没有笔记 \u2014\u2014 选中文字,按两下 Option。");
        QTest::newRow("English") << "English" << english;
        QTest::newRow("ENGLISH") << "ENGLISH" << english;
        QTest::newRow("en-GB") << "en-GB" << english;
        QTest::newRow("Chinese") << "Chinese" << chinese;
        QTest::newRow("French") << "French" << chinese;
        QTest::newRow("padded English is not English") << " English" << chinese;
    }
    void emptyListMessage() {
        QFETCH(QString, language);
        QFETCH(QString, message);
        QCOMPARE(NotesPillTexts::emptyList(language), message);
    }

    void clickVersusDrag_data() {
        QTest::addColumn<QPointF>("moveTo");
        QTest::addColumn<bool>("click");
        QTest::newRow("no move") << QPointF(10, 10) << true;
        QTest::newRow("4 points") << QPointF(14, 10) << true;
        QTest::newRow("4 points diagonal")
            << QPointF(10 + 4 / std::sqrt(2.0), 10 - 4 / std::sqrt(2.0)) << true;
        QTest::newRow("4.5 points") << QPointF(10, 14.5) << false;
        QTest::newRow("3 by 4 is 5") << QPointF(13, 14) << false;
    }
    void clickVersusDrag() {
        QFETCH(QPointF, moveTo);
        QFETCH(bool, click);
        ClickDragTracker tracker;
        tracker.press(QPointF(10, 10));
        const bool startedDrag = tracker.move(moveTo);
        QCOMPARE(startedDrag, !click);
        // Coming back does not undo a drag, and a drag starts only once.
        QVERIFY(!tracker.move(QPointF(10, 10)));
        QCOMPARE(tracker.release(), click);
        // The next press starts afresh.
        tracker.press(QPointF(0, 0));
        QVERIFY(!tracker.isDragging());
        QVERIFY(tracker.release());
    }
};

QTEST_APPLESS_MAIN(PanelGeometryTest)
#include "PanelGeometryTest.moc"
