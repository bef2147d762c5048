// The panels on a real X server with a window manager: real clicks, scrolls
// and key presses through XTest, the X11 event monitors, and the window
// manager's focus. Run under scripts/x11-session.sh.
#include "PanelTestSupport.h"
#include "panels/FollowUpTextField.h"
#include "panels/KeyablePanel.h"
#include "panels/NotesEntranceController.h"
#include "panels/PillGeometry.h"
#include "panels/ResultPanelController.h"
#include "panels/ResultPanelView.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11EventMonitors.h"
#include "ui/FloatingPanel.h"

#include "XTestDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QWindow>

using namespace norvexa;
using norvexa::testing::XTestDriver;

class PanelsX11Test : public QObject {
    Q_OBJECT
private:
    platform::x11::X11Connection* connection = nullptr;
    platform::x11::X11EventMonitors* monitors = nullptr;
    XTestDriver driver;
    testing::PanelSettings settings;
    QWidget* other = nullptr; // a normal window of ours the user is working in
    QLineEdit* otherField = nullptr;
    // Another application's window. Not the bare desktop: the window manager
    // switches desktops on a scroll there.
    QProcess otherApp;
    const QPoint inOtherApp{1000, 650};

    void settle(int ms = 150) {
        driver.sync();
        QTest::qWait(ms);
    }
    void clickAt(const QPoint& p, int button = 1) {
        driver.moveTo(p.x(), p.y());
        settle(60);
        driver.click(button);
        settle();
    }
    std::unique_ptr<ResultPanelController> island() {
        return std::make_unique<ResultPanelController>(*monitors, settings.preferences());
    }
    void showResult(ResultPanelController& c, int* closed) {
        c.showResult({QStringLiteral("房间里的大象"), QStringLiteral("An obvious problem nobody mentions.")},
                     QStringLiteral("elephant"), std::nullopt, {}, [closed] { ++*closed; });
        QVERIFY(QTest::qWaitForWindowExposed(c.panel()));
        settle();
    }
    QPoint fieldCentre(ResultPanelController& c) {
        FollowUpTextField* field = c.panelView()->followUpField();
        return field->mapToGlobal(field->rect().center());
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(driver.isOpen(), "needs an X display (run under scripts/x11-session.sh)");
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        connection = new platform::x11::X11Connection(this);
        QVERIFY(connection->isOpen());
        monitors = new platform::x11::X11EventMonitors(*connection, this);

        other = new QWidget;
        other->setWindowTitle(QStringLiteral("reading"));
        otherField = new QLineEdit(other);
        other->setGeometry(100, 500, 400, 200);
        other->show();
        QVERIFY(QTest::qWaitForWindowExposed(other));

        otherApp.start(QStringLiteral("xterm"),
                       {QStringLiteral("-geometry"), QStringLiteral("40x10+900+600")});
        QVERIFY2(otherApp.waitForStarted(), "needs xterm");
        QTest::qWait(1500); // mapped and placed by the window manager
    }
    void cleanupTestCase() {
        otherApp.kill();
        otherApp.waitForFinished();
        delete other;
    }

    void init() {
        // A real click: the window manager may refuse a client's own activation request.
        otherField->setFocus();
        clickAt(other->mapToGlobal(QPoint(300, 150)));
        other->activateWindow();
        QTRY_VERIFY(other->isActiveWindow());
        driver.moveTo(1200, 150); // away from every panel
        settle(60);
    }

    void panelsDoNotTakeTheFocus() {
        auto c = island();
        int closed = 0;
        showResult(*c, &closed);
        NotesEntranceController pill(*monitors, settings.reopen(), settings.preferences());
        pill.show(3, {});
        QVERIFY(QTest::qWaitForWindowExposed(pill.panel()));
        settle(300);
        QVERIFY(other->isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), otherField);
        QVERIFY(!c->panel()->isActiveWindow());
        QVERIFY(!pill.panel()->isActiveWindow());
        QCOMPARE(closed, 0);
    }

    void clicksAndScrolls_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("closes");
        QTest::newRow("click in another app") << "app" << 1 << "" << true;
        QTest::newRow("scroll in another app") << "app" << 5 << "" << true;
        QTest::newRow("click in our other window") << "window" << 1 << "" << true;
        QTest::newRow("scroll in our other window") << "window" << 4 << "" << true;
        QTest::newRow("click in another app, text") << "app" << 1 << "draft" << false;
        QTest::newRow("scroll in another app, text") << "app" << 5 << "draft" << false;
        QTest::newRow("click on the island") << "island" << 1 << "" << false;
        QTest::newRow("scroll over the island") << "island" << 5 << "" << false;
    }
    void clicksAndScrolls() {
        QFETCH(QString, where);
        QFETCH(int, button);
        QFETCH(QString, typed);
        QFETCH(bool, closes);
        auto c = island();
        int closed = 0;
        showResult(*c, &closed);
        c->panelView()->followUpField()->setText(typed);
        QPoint at = inOtherApp;
        if (where == u"window")
            at = other->mapToGlobal(QPoint(300, 150));
        else if (where == u"island")
            at = c->panel()->mapToGlobal(QPoint(40, 20));
        clickAt(at, button);
        if (closes)
            QTRY_VERIFY(!c->isVisible());
        else
            settle(150); // time in which a wrong close would have happened
        QCOMPARE(!c->isVisible(), closes);
        QCOMPARE(closed, closes ? 1 : 0);
    }

    void clickTheFieldThenType() {
        auto c = island();
        int closed = 0;
        QStringList asked;
        c->setOnFollowUp([&](const QString& q) { asked.append(q); });
        showResult(*c, &closed);
        clickAt(fieldCentre(*c));
        QTRY_VERIFY(c->panel()->isActiveWindow());
        FollowUpTextField* field = c->panelView()->followUpField();
        QTRY_VERIFY(field->hasFocus());
        for (const char* key : {"w", "h", "y"})
            driver.tap(QString::fromLatin1(key));
        QTRY_COMPARE(field->text(), QStringLiteral("why"));
        driver.tap(QStringLiteral("Return"));
        QTRY_COMPARE(asked, QStringList{QStringLiteral("why")});
        settle();
        QVERIFY(c->isVisible());
        QCOMPARE(asked, QStringList{QStringLiteral("why")});
        // Escape while our island is active closes it.
        driver.tap(QStringLiteral("Escape"));
        QTRY_VERIFY(!c->isVisible());
        QCOMPARE(closed, 1);
    }

    void dragThePillThenRestore() {
        QPointF dragged;
        {
            NotesEntranceController pill(*monitors, settings.reopen(), settings.preferences());
            int opened = 0;
            pill.show(2, [&] { ++opened; });
            QVERIFY(QTest::qWaitForWindowExposed(pill.panel()));
            settle();
            const QRect start = pill.panel()->geometry();
            const QPoint grab = start.center();
            driver.moveTo(grab.x(), grab.y());
            settle(60);
            driver.buttonDown(1);
            settle(60);
            for (int step = 1; step <= 10; ++step) {
                driver.moveTo(grab.x() - step * 30, grab.y() - step * 20);
                settle(30);
            }
            driver.buttonUp(1);
            settle(400);
            QTRY_VERIFY(pill.panel()->geometry().topLeft() != start.topLeft());
            QCOMPARE(opened, 0);
            const auto stored =
                PillGeometry::parseStoredOrigin(settings.reopen()->value(NotesEntranceController::originKey));
            QTRY_VERIFY(
                PillGeometry::parseStoredOrigin(settings.reopen()->value(NotesEntranceController::originKey))
                    .has_value());
            dragged = pill.panel()->systemFrame().topLeft();
            QTRY_COMPARE(
                PillGeometry::parseStoredOrigin(settings.reopen()->value(NotesEntranceController::originKey)),
                std::optional(dragged));
            Q_UNUSED(stored);
        }
        NotesEntranceController next(*monitors, settings.reopen(), settings.preferences());
        next.show(2, {});
        QVERIFY(QTest::qWaitForWindowExposed(next.panel()));
        settle();
        QCOMPARE(next.panel()->systemFrame().topLeft(), dragged);
    }
};

QTEST_MAIN(PanelsX11Test)
#include "PanelsX11Test.moc"
